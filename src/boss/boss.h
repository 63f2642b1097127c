// The four operations' scripts.
#pragma once

void RunOperation1();
void RunOperation2();
void RunOperation3();
void RunOperation4();
