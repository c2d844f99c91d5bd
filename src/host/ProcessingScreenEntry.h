#pragma once

#include <QDateTime>

namespace norva::posting {
class TF_ProcessarContabilizacao;
}

namespace norva::host {

class LibraryApplication;

// The largest difference between the server's and the workstation's clocks,
// in days (3 hours), that lets the screen open modally.
inline constexpr double ClockSkewTolerance = 0.125;

// Creates a processing screen through the application object's form creation
// (F_ProcessarContabilizacao designates it) and shows it. Catches nothing.
void Ex_F_ProcessarContabilizacao(LibraryApplication& application, bool modal);

// Reads the server's and the workstation's clocks, then either shows the
// screen without waiting (modeless: no clock check; it is released once the
// user closes it), or, modally, refuses it with a warning when the clocks
// differ by more than ClockSkewTolerance, else shows it and waits. A modal
// screen is released before the call returns. A failure of the server
// reading ends the call before anything is shown.
void ExibirProcessarContabilizacao(posting::TF_ProcessarContabilizacao* screen, bool modal);

// The clocks differ by more than ClockSkewTolerance, compared as fractional
// days.
bool clocksTooFarApart(const QDateTime& server, const QDateTime& workstation);

}  // namespace norva::host
