#pragma once

class QApplication;
class ThemeProvider;

// Puts the provider's look on the whole application: Fusion style, its palette, its style sheet and its
// font. Screens that read AppTheme's tokens while they paint follow at the next repaint.
void applyApplicationTheme(ThemeProvider &provider);
