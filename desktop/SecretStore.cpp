#include "desktop/SecretStore.h"

#include "platform/Wait.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusReply>
#include <QDBusVariant>
#include <QTimer>
#include <qt6keychain/keychain.h>

#include <functional>
#include <memory>

namespace desktop {

namespace {

SecretStore::Answer answerFor(QKeychain::Error error)
{
    switch (error) {
    case QKeychain::NoError: return SecretStore::Answer::Given;
    case QKeychain::EntryNotFound: return SecretStore::Answer::NotStored;
    case QKeychain::AccessDenied:
    case QKeychain::AccessDeniedByUser: return SecretStore::Answer::Locked;
    default: return SecretStore::Answer::OutOfReach;
    }
}

// Waits while pending events run until done holds, for at most limit, or until guard goes or the
// program is ending. Whether done holds.
bool waitAtMost(std::chrono::milliseconds limit, const QObject* guard,
                const std::function<bool()>& done)
{
    // Real time even where tests move the user interface's timers by hand: the store answers in
    // real time.
    bool outOfTime = false;
    QTimer limitTimer;
    limitTimer.setSingleShot(true);
    QObject::connect(&limitTimer, &QTimer::timeout, [&outOfTime] { outOfTime = true; });
    limitTimer.start(limit);
    platform::waitUntil(guard, [&] { return done() || outOfTime; });
    return done();
}

// Starts a job and waits for its end while pending events run, for at most limit. The job
// deletes itself once it has finished, also when the wait has been given up because the program
// is ending or the store took too long.
SecretStore::Answer runJob(QKeychain::Job* job, std::chrono::milliseconds limit)
{
    // Shared with the finished handler, which may outlive the wait.
    auto outcome = std::make_shared<std::optional<QKeychain::Error>>();
    job->setAutoDelete(true);
    job->setInsecureFallback(false);
    QObject::connect(job, &QKeychain::Job::finished, job,
                     [outcome](QKeychain::Job* finished) { *outcome = finished->error(); });
    job->start();
    // The job is its own guard: it lives until it has reported its end.
    if (waitAtMost(limit, job, [&outcome] { return outcome->has_value(); }))
        return answerFor(**outcome);
    return platform::waitsAbandoned() ? SecretStore::Answer::OutOfReach
                                      : SecretStore::Answer::NoAnswer;
}

// Whether the Secret Service's default collection, where the store keeps what it is given, is
// locked. A locked collection whose unlock prompt cannot be shown (no display for it) answers a
// read as if nothing were stored there.
bool isDefaultCollectionLocked(std::chrono::milliseconds limit)
{
    QDBusMessage get = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.secrets"),
        QStringLiteral("/org/freedesktop/secrets/aliases/default"),
        QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
    get << QStringLiteral("org.freedesktop.Secret.Collection") << QStringLiteral("Locked");
    // The watcher's signal is what wakes the waiting thread: the reply itself arrives on the bus
    // connection's own thread.
    QDBusPendingCallWatcher watcher(QDBusConnection::sessionBus().asyncCall(get));
    bool answered = false;
    QObject::connect(&watcher, &QDBusPendingCallWatcher::finished,
                     [&answered] { answered = true; });
    if (!waitAtMost(limit, &watcher, [&answered] { return answered; }))
        return false;
    const QDBusReply<QDBusVariant> locked = watcher.reply();
    return locked.isValid() && locked.value().variant().toBool();
}

} // namespace

SecretStore::SecretStore(QString service, std::chrono::milliseconds answerLimit)
    : service_(std::move(service))
    , answerLimit_(answerLimit)
{
}

SecretStore::Reading SecretStore::read(const QString& key) const
{
    auto* job = new QKeychain::ReadPasswordJob(service_);
    job->setKey(key);
    // The secret is taken while the job still exists: it deletes itself after finishing.
    auto secret = std::make_shared<QString>();
    QObject::connect(job, &QKeychain::Job::finished, job, [secret](QKeychain::Job* finished) {
        *secret = static_cast<QKeychain::ReadPasswordJob*>(finished)->textData();
    });
    Reading reading;
    reading.answer = runJob(job, answerLimit_);
    if (reading.answer == Answer::Given)
        reading.secret = *secret;
    else if (reading.answer == Answer::NotStored && isDefaultCollectionLocked(answerLimit_))
        reading.answer = Answer::Locked;
    return reading;
}

bool SecretStore::write(const QString& key, const QString& secret)
{
    auto* job = new QKeychain::WritePasswordJob(service_);
    job->setKey(key);
    job->setTextData(secret);
    return runJob(job, answerLimit_) == Answer::Given;
}

bool SecretStore::remove(const QString& key)
{
    auto* job = new QKeychain::DeletePasswordJob(service_);
    job->setKey(key);
    const Answer answer = runJob(job, answerLimit_);
    return answer == Answer::Given || answer == Answer::NotStored;
}

} // namespace desktop
