#pragma once

class DLevelBarView;

// Gives a level meter the scale every meter of the console shows: fourteen
// points, each a level in dB, its position in percent of the bar and its
// caption, from -70 dB at the foot through 0 dB at 70% to "CLIP" at 18 dB.
void setConsoleMeterScale(DLevelBarView* meter);
