// SPDX-License-Identifier: Apache-2.0
#pragma once
// The program's two windows, made in start-up order: the main window, then the
// hidden options window, which loads the sort column.
#include <QApplication>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "app/app_state.h"
#include "ui/display_choice.h"
#include "ui/main_form.h"
#include "ui/options_form.h"
#include "ui/window_caption.h"

namespace ostrel {

struct Windows {
    Windows(const CaptionTexts& caption, AppState state, std::vector<std::string> parameters,
            RunSettings settings = {});

    TMainForm main;
    TOptionsForm options;
};

// The messages of candidate libraries that did not load, in one error box once
// the event loop runs.
void ShowLoadErrors(TMainForm& main, const std::vector<std::string>& errors);

// The windows and the event loop until the main window closes; returns the
// exit code. With unseenErrors (on the offscreen platform, where nobody sees a
// box) a failed command's message goes there as "ostrel: <message>" instead of
// into an error box, and the program ends with exit code 1. loadErrors go into
// one box unless the run ends by itself or nobody sees a box.
int ExecWindows(const CaptionTexts& caption, AppState state, std::vector<std::string> parameters,
                RunSettings settings, std::ostream* unseenErrors,
                const std::vector<std::string>& loadErrors = {});

// Qt's application on the platform the environment and the command line ask for,
// with the offscreen one behind it (Qt aborts on one it cannot open). Qt's
// complaints about the platforms it could not open are dropped.
struct OpenedApplication {
    std::unique_ptr<QApplication> application;
    PlatformChoice choice;
    std::string platform;   // the one Qt took
    bool fellBack = false;  // offscreen, because the wanted one did not open
};
OpenedApplication OpenApplication(int& argc, char** argv, const BatchSwitches& switches);

// The windows' part of the program, after the module initialisations and the
// candidate libraries: the Qt platform, the application, the warnings for
// unknown arguments, the windows and the event loop. Returns the exit code;
// raises when the window's display cannot be opened. validationWorkers: as
// RunSettings has it.
int RunWindows(int argc, char** argv, const std::vector<std::string>& loadErrors,
               int validationWorkers = 0);

}  // namespace ostrel
