// The music: pieces sequenced from tables in real time (audio thread).
#include "sound_internal.h"

namespace sound_internal {

void MusicRender(float*, int) {}
void MusicRequest(Music, int) {}

} // namespace sound_internal
