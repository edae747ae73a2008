#pragma once

#include <QString>

namespace velmora::cli {

// One status line on stderr, redrawn in place; silent unless stderr is a terminal and the user
// did not ask for quiet. Other messages go through it so that they never mix with the line.
class Progress {
public:
    explicit Progress(bool quiet);
    ~Progress();
    Progress(const Progress&) = delete;
    Progress& operator=(const Progress&) = delete;

    void show(const QString& status);
    // A line of its own on stderr (shown also when quiet or not a terminal).
    void message(const QString& line);
    // Ends the status line, leaving its last text on screen.
    void finish();

private:
    bool enabled_ = false;
    QString status_;
};

} // namespace velmora::cli
