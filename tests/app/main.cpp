// Runs the window's test classes. `app_tests CLASS [QTest options]` runs one of them, as ctest
// does; without a class name all of them run.

#include <cstring>
#include <functional>
#include <memory>
#include <vector>

#include <QApplication>
#include <QTest>

#include "qt_translation.h"
#include "suites.h"

// Builds one QApplication, then walks a table pairing class names with factories, so a suite's
// object is made only when its turn comes and destroyed before the next. Exits with 0 when the
// suites run all passed, 1 after a failure, 2 when the given name matches none.
int main(int argc, char** argv) {
    // Has to precede QApplication, which picks its platform plugin when constructed; a value
    // already set wins.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    // As the program does: Qt's own words in Chinese.
    velmora::install_qt_translation(app);

    const std::vector<std::pair<const char*, std::function<std::unique_ptr<QObject>()>>> suites = {
        {"MainWindowShell", velmora::testing::make_shell_tests},
        {"FilePanel", velmora::testing::make_file_panel_tests},
        {"DroppedFiles", velmora::testing::make_dropped_file_tests},
        {"TableNumbers", velmora::testing::make_table_number_tests},
        {"RuleEditor", velmora::testing::make_rule_editor_tests},
        {"RuleSets", velmora::testing::make_rule_set_tests},
        {"MenuAndDialogs", velmora::testing::make_dialog_tests},
        {"TemplateMode", velmora::testing::make_template_mode_tests},
        {"ResultsPanel", velmora::testing::make_results_panel_tests},
        {"ExportPanel", velmora::testing::make_export_panel_tests},
        {"EndToEnd", velmora::testing::make_end_to_end_tests},
        {"Outline", velmora::testing::make_outline_tests},
        {"SearchRange", velmora::testing::make_search_range_tests},
        {"BackgroundRuns", velmora::testing::make_background_tests},
        {"AutoSuggest", velmora::testing::make_suggest_tests},
    };

    const char* only = nullptr;
    QStringList args{QString::fromLocal8Bit(argv[0])};
    for (int i = 1; i < argc; ++i) {
        // A class name counts only in first place: `RuleSets -silent` selects RuleSets and
        // forwards -silent, whereas `-silent RuleSets` forwards both and filters no class.
        if (i == 1 && argv[i][0] != '-') {
            only = argv[i];
        } else {
            args << QString::fromLocal8Bit(argv[i]);
        }
    }
    int failures = 0;
    bool ran = false;
    for (const auto& [name, make] : suites) {
        if (only && std::strcmp(only, name) != 0) {
            continue;
        }
        ran = true;
        const std::unique_ptr<QObject> suite = make();
        failures += QTest::qExec(suite.get(), args);
    }
    if (!ran) {
        // `only` can't be null here, since without a name every entry of the table runs.
        qWarning("no test class named %s", only);
        return 2;
    }
    // The sum is reduced to 0 or 1 because a POSIX exit status keeps eight bits, so 256 failures
    // would read as success.
    return failures == 0 ? 0 : 1;
}
