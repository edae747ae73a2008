/*
 * Factories that hand each test class to main as a plain QObject owned by the caller, so main
 * needs no class definition. A new factory runs only once it is also entered, with its name, in
 * main's table.
 */
#pragma once

#include <memory>

#include <QObject>

namespace velmora::testing {

std::unique_ptr<QObject> make_shell_tests();
std::unique_ptr<QObject> make_file_panel_tests();
std::unique_ptr<QObject> make_dropped_file_tests();
std::unique_ptr<QObject> make_table_number_tests();
std::unique_ptr<QObject> make_rule_editor_tests();
std::unique_ptr<QObject> make_rule_set_tests();
std::unique_ptr<QObject> make_dialog_tests();
std::unique_ptr<QObject> make_template_mode_tests();
std::unique_ptr<QObject> make_results_panel_tests();
std::unique_ptr<QObject> make_export_panel_tests();
std::unique_ptr<QObject> make_end_to_end_tests();
std::unique_ptr<QObject> make_outline_tests();
std::unique_ptr<QObject> make_search_range_tests();
std::unique_ptr<QObject> make_background_tests();
std::unique_ptr<QObject> make_suggest_tests();

} // namespace velmora::testing
