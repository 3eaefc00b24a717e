// SPDX-License-Identifier: Apache-2.0
#include "ui/windows.h"

#include <stdlib.h>

#include <QApplication>
#include <iostream>
#include <stdexcept>

#include "app/startup.h"
#include "platform/escaped_text.h"
#include "cli/progress_line.h"
#include "ui/batch_switches.h"
#include "ui/close_deadline.h"
#include "cli/command_line.h"
#include "ui/designed_look.h"
#include "ui/display_choice.h"
#include "ui/runtime_folder.h"

namespace ostrel {

namespace {

// Holds back Qt's messages while it opens its platform. When it had to fall
// back they are dropped (complaints about the platforms it could not open,
// about the offscreen one's surroundings): the program says itself what it
// could not open.
class PlatformMessages {
  public:
    PlatformMessages() { previous_ = qInstallMessageHandler(&Hold); }
    ~PlatformMessages() { Release(false); }

    void Release(bool fellBack) {
        if (previous_ == nullptr) return;
        qInstallMessageHandler(previous_);
        for (const Held& message : fellBack ? std::vector<Held>{} : held_) {
            const QMessageLogContext context(nullptr, 0, nullptr, message.category.c_str());
            previous_(message.type, context, message.text);
        }
        held_.clear();
        previous_ = nullptr;
    }

  private:
    struct Held {
        QtMsgType type;
        std::string category;
        QString text;
    };
    static void Hold(QtMsgType type, const QMessageLogContext& context, const QString& text) {
        if (type == QtFatalMsg) {
            previous_(type, context, text);
            return;
        }
        held_.push_back({type, context.category != nullptr ? context.category : "", text});
    }
    static inline QtMessageHandler previous_ = nullptr;
    static inline std::vector<Held> held_;
};

}  // namespace

Windows::Windows(const CaptionTexts& caption, AppState state, std::vector<std::string> parameters,
                 RunSettings settings)
    : main(caption, std::move(state), std::move(parameters), std::move(settings)),
      options(
          &main, [this] { main.SortReport(); },
          [this](const std::string& message) { main.ShowError(message); }) {
    main.AttachOptions(options);
}

void ShowLoadErrors(TMainForm& main, const std::vector<std::string>& errors) {
    if (errors.empty()) return;
    std::string text;
    for (const std::string& error : errors) text += (text.empty() ? "" : "\n") + error;
    QMetaObject::invokeMethod(
        &main, [&main, text] { main.ShowError(text); }, Qt::QueuedConnection);
}

int ExecWindows(const CaptionTexts& caption, AppState state, std::vector<std::string> parameters,
                RunSettings settings, std::ostream* unseenErrors,
                const std::vector<std::string>& loadErrors) {
    // A batch run that ends by itself must not wait for a box to be closed, and
    // where no box is seen the errors are on stderr already.
    const bool showLoadErrors = unseenErrors == nullptr && !ReadBatchSwitches(parameters).EndsProgram();
    bool failed = false;
    if (unseenErrors != nullptr) {
        settings.showError = [&failed, unseenErrors](const std::string& message) {
            *unseenErrors << "ostrel: " << EscapedText(message) << std::endl;
            failed = true;
            QCoreApplication::exit(1);
        };
    }
    Windows windows(caption, std::move(state), std::move(parameters), std::move(settings));
    windows.main.show();
    if (showLoadErrors) ShowLoadErrors(windows.main, loadErrors);
    const int exitCode = QApplication::exec();
    return failed ? 1 : exitCode;
}

OpenedApplication OpenApplication(int& argc, char** argv, const BatchSwitches& switches) {
    OpenedApplication opened;
    opened.choice = ChoosePlatform(
        switches, {getenv("QT_QPA_PLATFORM"), getenv("DISPLAY"), getenv("WAYLAND_DISPLAY"),
                   getenv("XDG_SESSION_TYPE"), DisplayOption(argc, argv)});
    setenv("QT_QPA_PLATFORM", opened.choice.platforms.c_str(), 1);

    ProvidePrivateRuntimeFolder();
    PlatformMessages platformMessages;
    opened.application = std::make_unique<QApplication>(argc, argv);
    opened.platform = QGuiApplication::platformName().toStdString();
    opened.fellBack = FellBack(opened.choice, opened.platform);
    platformMessages.Release(opened.fellBack);
    return opened;
}

int RunWindows(int argc, char** argv, const std::vector<std::string>& loadErrors,
               int validationWorkers) {
    // Qt takes its own options out of argv; the batch switches are read first.
    const std::vector<std::string> parameters(argv + 1, argv + argc);
    const BatchSwitches switches = ReadBatchSwitches(parameters);
    const OpenedApplication opened = OpenApplication(argc, argv, switches);

    // What is left once Qt has taken its options.
    try {
        WarnUnknownArguments(ReadCommandLine({argv + 1, argv + argc}).unknown, std::cerr);
    } catch (const UsageError&) {
        // Read whole before Qt took its part; nothing is wrong with the rest.
    }
    if (opened.fellBack && !switches.EndsProgram())
        throw std::runtime_error(WindowNeedsDisplayMessage(opened.choice));

    ApplyDesignedLook();
    // Where nobody sees the window, its errors and progress go to stderr.
    const bool unseen = opened.platform == "offscreen";
    RunSettings settings;
    settings.validationWorkers = validationWorkers;
    settings.abandonRun = &CloseDeadline::EndProgram;
    if (unseen) settings.progress = &ProgressLine::Standard();
    return ExecWindows(HostCaptionTexts(), HostAppState(), parameters, std::move(settings),
                       unseen ? &std::cerr : nullptr, loadErrors);
}

}  // namespace ostrel
