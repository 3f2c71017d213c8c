#include "game/PageDriver.h"

#include "game/GameServer.h"
#include "game/PatternMatch.h"
#include "platform/Logging.h"
#include "platform/Wait.h"

#include <QCoreApplication>
#include <QMessageBox>
#include <QPlainTextEdit>

namespace game {

using browser::DomElement;
using browser::ViewStatus;

bool containsExact(const QString& text, const QString& marker)
{
    return text.contains(marker, Qt::CaseSensitive);
}

bool containsIgnoringCase(const QString& text, const QString& marker)
{
    return text.toUpper().contains(marker.toUpper(), Qt::CaseSensitive);
}

namespace {

bool isInput(const DomElement& element)
{
    return element.tagName.compare(QLatin1String("INPUT"), Qt::CaseInsensitive) == 0;
}

// A submit button for label: its value matches label as a pattern, or equals it ignoring case.
bool isSubmitFor(const DomElement& element, const QString& label)
{
    return element.type.compare(QLatin1String("submit"), Qt::CaseInsensitive) == 0
           && (matchesPattern(element.value, label)
               || element.value.compare(label, Qt::CaseInsensitive) == 0);
}

// The Daily To Dos report: the failure's code and description under the program's title. The
// box has no parent because its window stands out of sight while it works.
void showFailureBox(const QString& text)
{
    QMessageBox::critical(nullptr, QCoreApplication::applicationName(), text, QMessageBox::Ok);
}

} // namespace

PageDriver::PageDriver(browser::BrowserView& view, QObject* guard, ClickFailures mode)
    : view_(view)
    , guard_(guard)
    , mode_(mode)
    , reporter_(showFailureBox)
{
}

QString siteFailureReason(browser::LoadOutcome outcome)
{
    switch (outcome) {
    case browser::LoadOutcome::Loaded: break;
    case browser::LoadOutcome::Refused: return QStringLiteral("The game site refused the page.");
    case browser::LoadOutcome::Throttled: return QStringLiteral("The game site asks to wait.");
    case browser::LoadOutcome::Unavailable:
    case browser::LoadOutcome::ServerError:
        return QStringLiteral("The game site is having trouble.");
    case browser::LoadOutcome::Unreachable: return QStringLiteral("Cannot reach the game site.");
    case browser::LoadOutcome::TimedOut: return QStringLiteral("The game site did not answer.");
    case browser::LoadOutcome::NotTheGame:
        return QStringLiteral("The game site sent Pawtend to a page that is not the game's.");
    case browser::LoadOutcome::FormElsewhere:
        return QStringLiteral(
            "The login page would send your password elsewhere; Pawtend did not log in.");
    }
    return {};
}

QString siteFailureText(browser::LoadOutcome outcome)
{
    // A site that answered may answer better later; one that did not is told as it is.
    const bool answered = outcome == browser::LoadOutcome::Refused
                          || outcome == browser::LoadOutcome::Throttled
                          || outcome == browser::LoadOutcome::Unavailable
                          || outcome == browser::LoadOutcome::ServerError;
    const QString reason = siteFailureReason(outcome);
    return answered ? reason + QStringLiteral(" Please try again later.") : reason;
}

bool PageDriver::NavigateAndWait(const QString& path)
{
    LoadedUrl.clear();
    view_.Navigate(gamePageAddress(path));
    return waitForLoad();
}

bool PageDriver::waitForLoad()
{
    const quint64 generation = flowGeneration_;
    // The guard goes no later than the window that owns this driver, and waitUntil stops
    // asking (and so reading this driver) once it is gone.
    const bool ended = platform::waitUntil(guard_, [this, generation] {
        return generation != flowGeneration_ || !LoadedUrl.isEmpty();
    });
    return ended && generation == flowGeneration_;
}

QString PageDriver::CapturePageText(QPlainTextEdit* tb)
{
    tb->setPlainText(view_.documentMarkup());
    return tb->toPlainText();
}

ViewStatus PageDriver::forEachInput(const std::function<Scan(int, const DomElement&)>& visit) const
{
    int count = 0;
    if (const ViewStatus status = view_.elementCount(&count); !status.ok())
        return status;
    for (int index = 1; index <= count; ++index) {
        const auto element = view_.Item(index);
        if (element && isInput(*element) && visit(index, *element) == Scan::Stop)
            break;
    }
    return {};
}

bool PageDriver::PageHasSubmit(const QString& label) const
{
    bool found = false;
    forEachInput([&](int, const DomElement& element) {
        found = isSubmitFor(element, label);
        return found ? Scan::Stop : Scan::Continue;
    });
    return found;
}

void PageDriver::ClickSubmit(const QString& label) { press(label, std::nullopt); }

void PageDriver::ClickSubmit(const QString& label, const QStringList& formOrigins)
{
    press(label, formOrigins);
}

void PageDriver::SetFieldValue(const QString& name, const QString& value)
{
    fill(name, value, std::nullopt);
}

void PageDriver::SetFieldValue(const QString& name, const QString& value,
                               const QStringList& formOrigins)
{
    fill(name, value, formOrigins);
}

void PageDriver::press(const QString& label, const std::optional<QStringList>& formOrigins)
{
    qCDebug(platform::lcAccount) << "press" << label;
    const ViewStatus countStatus = forEachInput([&](int index, const DomElement& element) {
        if (!isSubmitFor(element, label))
            return Scan::Continue;
        const ViewStatus status =
            formOrigins ? view_.clickInFormTo(index, *formOrigins) : view_.Click(index);
        if (status.ok() || mode_ == ClickFailures::Silent)
            return Scan::Stop;
        report(status);
        return Scan::Continue;
    });
    if (!countStatus.ok())
        report(countStatus);
}

void PageDriver::fill(const QString& name, const QString& value,
                      const std::optional<QStringList>& formOrigins)
{
    // A refused write is passed over: the field simply stays as it was.
    forEachInput([&](int index, const DomElement& element) {
        if (element.name.compare(name, Qt::CaseInsensitive) != 0)
            return Scan::Continue;
        // The field's name only: what goes into it may be the password.
        qCDebug(platform::lcAccount) << "fill field" << name;
        if (formOrigins)
            view_.setValueInFormTo(index, value, *formOrigins);
        else
            view_.setValue(index, value);
        return Scan::Stop;
    });
}

void PageDriver::report(const ViewStatus& failure) const
{
    if (mode_ == ClickFailures::Reported && reporter_)
        reporter_(QStringLiteral("%1 - %2").arg(failure.code).arg(failure.description));
}

} // namespace game
