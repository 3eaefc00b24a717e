#pragma once
// The program's two windows, made in start-up order: the main window, then the
// hidden options window, which loads the sort column.
#include <string>
#include <vector>

#include "app/app_state.h"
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

// The windows' part of the program, after the module initialisations and the
// candidate libraries: the Qt application, the windows, the libraries' load
// errors, and the event loop until the main window closes. parameters: the
// command line without the program's path and the --candidates options.
// Returns the exit code.
int RunWindows(int argc, char** argv, const std::vector<std::string>& parameters,
               const std::vector<std::string>& loadErrors);

}  // namespace ostrel
