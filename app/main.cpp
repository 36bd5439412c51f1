// SPDX-License-Identifier: MIT
#include "app/CMain.h"
#include "app/CQuillerApp.h"
#include "app/CQuillerDlg.h"
#include "app/HotKeyCommand.h"
#include "clipboard/CClipboard.h"
#include "clipboard/TableShortcutCatalog.h"
#include "clipboard/ui/ClipboardSubsystem.h"
#include "environments/ui/EnvironmentsSetup.h"
#include "hotkeys/HotKeyNames.h"
#include "hotkeys/ui/CompositorHotKeys.h"
#include "hotkeys/ui/HookConnection.h"
#include "hotkeys/ui/HotKeyCommands.h"
#include "hotkeys/ui/PortalHotKeys.h"
#include "platform/Backend.h"
#include "platform/Clipboard.h"
#include "platform/DesktopLauncher.h"
#include "platform/ForegroundWindow.h"
#include "platform/GlobalShortcutsPortal.h"
#include "platform/InstanceLock.h"
#include "platform/KeyboardHookHost.h"
#include "platform/Logging.h"
#include "platform/MessageBox.h"
#include "platform/SyntheticKeys.h"
#include "shortcuts/ShortcutTable.h"
#include "shortcuts/ui/ShortcutExpansion.h"
#include "sourcelib/ui/SourceLibSetup.h"

#include <QApplication>

int main(int argc, char** argv)
{
    // `Quiller --hotkey NAME` only hands the hot key to the running program.
    if (const std::optional<int> handed = app::runHotKeyCommand(argc, argv))
        return *handed;
    Q_INIT_RESOURCE(resources);
    Q_INIT_RESOURCE(shortcuts);
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Scrivlet"));
    QApplication::setOrganizationName(QStringLiteral("Scrivlet"));
    QApplication::setApplicationVersion(QStringLiteral(SCRIVLET_VERSION));
    QApplication::setDesktopFileName(QStringLiteral("scrivlet"));
    // Sheets and dialogs come and go; only "Quit" ends the program.
    QApplication::setQuitOnLastWindowClosed(false);

    // One program per user and display, decided before anything is read or written: a
    // second one would share the hook record, the hot keys and the data file with the first.
    const platform::InstanceLock instance(
        platform::InstanceLock::pathFor("scrivlet", platform::InstanceLock::currentDesktop()));
    if (instance.state() == platform::InstanceLock::State::Busy) {
        qCWarning(lcApp) << "Scrivlet is already running on this display";
        platform::MessageBox::plain(nullptr, QStringLiteral("Scrivlet is already running."));
        return 0;
    }
    if (instance.state() == platform::InstanceLock::State::Unavailable)
        qCWarning(lcApp) << "cannot make sure that Scrivlet runs once:"
                         << QString::fromStdString(instance.error());

    // The desktop's services, over the backend the session offers; they outlive the controller.
    platform::selectBackend();
    const auto clipboard = platform::createClipboard();
    platform::Clipboard::setInstance(clipboard.get());
    const auto keys = platform::createSyntheticKeys();
    const auto hookHost = platform::createKeyboardHookHost();
    const auto foreground = platform::createForegroundWindow();
    const auto primary = platform::createClipboard(platform::Selection::Primary);
    // The hot keys reach the main window whichever parts handle them.
    hotkeys::ui::HookConnection hookConnection(*hookHost);
    shortcuts::ShortcutExpansion expansion(*hookHost, hookConnection, *clipboard, *primary, *keys,
                                           *foreground);
    // Programs and documents are started through the desktop; the launcher outlives the run.
    platform::DesktopLauncher launcher;
    launcher.setFailureReport([](const std::string& path, const std::string& reason) {
        platform::MessageBox::notice(
            QStringLiteral("Cannot open %1: %2.")
                .arg(QString::fromStdString(path), QString::fromStdString(reason)));
    });

    // The shell: the data folder, the preferences store and the controller, which is the
    // subsystems' host.
    app::CQuillerApp quiller;
    app::CMain& main = *quiller.GetMain();
    // Hot keys that the desktop hands over by command (`Quiller --hotkey NAME`).
    hotkeys::ui::HotKeyCommands hotKeyCommands(
        main.hook(), main.preferences(),
        [&hookConnection](unsigned message, std::uintptr_t wParam, std::intptr_t lParam) {
            hookConnection.postAsHook(message, wParam, lParam);
        });
    // Where the compositor holds the keys, the hook's installation binds the hot keys' chords
    // to `Quiller --hotkey NAME` (its own path, as the compositor must run it); where it takes
    // no bindings of ours but the desktop's portal offers global shortcuts, they are the
    // portal's, and a press arrives as the command would.
    std::unique_ptr<hotkeys::ui::CompositorHotKeys> compositorHotKeys;
    std::unique_ptr<hotkeys::ui::PortalHotKeys> portalHotKeys;
    if (platform::currentBackend() == platform::Backend::Wayland) {
        auto commands = hotkeys::ui::swayCommands();
        std::unique_ptr<platform::GlobalShortcutsPortal> portal;
        if (!commands) {
            std::string why;
            portal = platform::GlobalShortcutsPortal::connect(why);
            if (!portal)
                qCInfo(lcApp) << "no compositor bindings and" << why.c_str();
        }
        if (portal) {
            portalHotKeys = std::make_unique<hotkeys::ui::PortalHotKeys>(
                hookConnection.backend(), main.preferences(), std::move(portal),
                [&hotKeyCommands](const std::string& name) {
                    hotKeyCommands.handle(hotkeys::ui::HotKeyCommands::request(name));
                });
            main.hook().setBackend(portalHotKeys.get());
        } else {
            compositorHotKeys = std::make_unique<hotkeys::ui::CompositorHotKeys>(
                hookConnection.backend(), main.preferences(),
                QCoreApplication::applicationFilePath().toStdString(), std::move(commands),
                [](const std::string& lines) {
                    platform::MessageBox::notice(
                        QStringLiteral(
                            "This desktop gives Scrivlet no way to register its hot keys. "
                            "Add these lines to the compositor's configuration (the "
                            "keys in its own words) to use them:\n\n%1")
                            .arg(QString::fromStdString(lines)));
                },
                app::boundChordsPath());
            main.hook().setBackend(compositorHotKeys.get());
        }
    } else {
        main.hook().setBackend(&hookConnection.backend());
    }
    // Our Ctrl chords never reach a terminal, which would hand them to its program as
    // control characters; other windows get them as they always did.
    hookConnection.backend().keepFromTerminals([&main] {
        return hotkeys::ui::SystemHook::TerminalChords{
            hotkeys::ctrlKeysKeptFromTerminals(main.preferences()),
            main.preferences().TerminalClasses};
    });
    main.setForegroundWindow(foreground.get());

    // The stores, for the whole run: the shortcut table with its case rule, and the clipboard
    // history, whose promotion reaches the table.
    shortcuts::ShortcutTable shortcutTable(main.preferences());
    clipboard::TableShortcutCatalog shortcutCatalog(shortcutTable);
    clipboard::CClipboard history(main.preferences(), shortcutCatalog);

    // The subsystems, set up in this order once the main window exists and the hook is
    // installed, before the event loop starts.
    std::unique_ptr<clipboard::ui::ClipboardSubsystem> clipboardManager;
    main.addSubsystemSetup([&](app::CMain& shell) {
        hookConnection.connect(shell.mainWindow(), shell.hook(), shell.currentDirectory());
        if (const auto refused = hotKeyCommands.listen(app::commandSocketPath()))
            qCWarning(lcApp) << "`Quiller --hotkey` cannot reach this program:" << refused->c_str();
        shortcutTable.load();
        expansion.setUp(shell, shortcutTable);
        environments::setUpEnvironments(shell, launcher);
        sourcelib::setUpSourceLibrary(shell, launcher);
        clipboardManager =
            clipboard::ui::setUpClipboard(shell, history, *clipboard, *primary, *keys, *foreground);
    });

    const int exitCode = quiller.InitInstance();
    clipboardManager.reset();
    platform::Clipboard::setInstance(nullptr);
    return exitCode;
}
