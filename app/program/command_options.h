// The options the programs take, for the parser and for the help.
#pragma once

#include <QCommandLineOption>
#include <QCommandLineParser>

namespace quill::app {

// Adds the programs' options, Qt's own (hidden from the help) and PORT.
void AddOptions(QCommandLineParser& parser);

// Qt's options and what they take, for --help-all.
QString QtOptionsHelp();

}  // namespace quill::app
