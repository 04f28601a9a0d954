/*
 * Checks the text an error box shows and how Guarded reports an exception. ErrorBoxText adds a
 * full stop only after certain last characters. Guarded catches an error thrown by its callable
 * and passes the message to the installed hook. Work the callable did before the throw is kept.
 */
#include "app/errors/error_report.h"

#include <gtest/gtest.h>

#include <QStringList>
#include <stdexcept>

namespace quill::app {
namespace {

// A stop is added after 't', 'e' or '7', which come after '.' in ASCII. It is not added after ' ',
// '-' or '.' itself, which do not. An empty message stays empty.
TEST(ErrorBoxText, AppendsAFullStopOnlyAfterCharactersSortingAfterIt) {
    struct Case {
        const char* message;
        const char* shown;
    } cases[] = {
        {"Error opening serial port", "Error opening serial port."},
        {"File handle is not a comm handle ", "File handle is not a comm handle "},
        {"Done.", "Done."},
        {"'1-2' is not a valid floating point value", "'1-2' is not a valid floating point value."},
        {"'x' is not a valid integer value", "'x' is not a valid integer value."},
        {"ends in a dash -", "ends in a dash -"},
        {"ends in 7", "ends in 7."},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ErrorBoxText(QString::fromUtf8(c.message)), QString::fromUtf8(c.shown))
            << c.message;
}

TEST(Guarded, ReportsAnEscapingErrorAndKeepsEarlierChanges) {
    QStringList shown;
    SetErrorReportHook([&](const QString& text) { shown << text; });
    int changed = 0;
    Guarded([&] {
        changed = 1;
        throw std::runtime_error("Floating point overflow");
    });
    // The hook captures the local `shown` by reference, so it is removed before the test returns.
    // Leaving it in place would point later reports at a dead list.
    SetErrorReportHook(nullptr);
    EXPECT_EQ(changed, 1);
    EXPECT_EQ(shown, QStringList{QStringLiteral("Floating point overflow.")});
}

}  // namespace
}  // namespace quill::app
