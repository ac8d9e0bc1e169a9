#pragma once

class QApplication;
class ThemeProvider;

// Puts the provider's look on the whole application: its style (theme/app_style.h), palette, style sheet and
// font. Screens that read AppTheme's tokens while they paint follow at the next repaint.
void applyApplicationTheme(ThemeProvider &provider);
