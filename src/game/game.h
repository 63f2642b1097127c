// The top of the house: the fixed sequence of screens and operations.
#pragma once

// For ever: start-up, the title, the scenes, the four operations and the appraisals.
void MainSequence();
