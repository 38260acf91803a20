#pragma once

class QApplication;

// The program's look: a dark-blue palette on the Fusion style. The default look stays if Fusion
// is missing.
void GorunumUygula(QApplication &app);
