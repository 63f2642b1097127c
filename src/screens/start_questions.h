// The start-up questions in the window, for a game started without a terminal
// (from the desktop entry): the foreword, the window's size and the difficulty.
#pragma once

struct StartAnswers {
    int size = 1;                  // 1 .. 4: 800 x 900, 720 x 810, 640 x 720, 560 x 630; 5: width x height
    int difficulty = 4;            // 1 ..
    int width = 800, height = 900; // the custom size, kept 8 : 9 in steps of 40 x 45
};
// Over the open window; the foreword's paragraphs as the console writes them.
// Enter (or 开始) keeps what is shown; Left and Right change a row.
void AskInWindow(const char *const *foreword, int paragraphs, StartAnswers *answers);
// The closing line after operation 4 in the window; waits for a key or a click.
void ClosingInWindow(const char *line);
