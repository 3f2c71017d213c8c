#include "SecretStore.h"

#include "Wait.h"

#include <QTimer>
#include <qt6keychain/keychain.h>

#include <memory>

namespace platform {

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
    // Real time even where tests move the user interface's timers by hand: the store answers in
    // real time.
    bool outOfTime = false;
    QTimer limitTimer;
    limitTimer.setSingleShot(true);
    QObject::connect(&limitTimer, &QTimer::timeout, [&outOfTime] { outOfTime = true; });
    job->start();
    limitTimer.start(limit);
    // The job is its own guard: it lives until it has reported its end.
    waitUntil(job, [&] { return outcome->has_value() || outOfTime; });
    if (outcome->has_value())
        return answerFor(**outcome);
    return outOfTime ? SecretStore::Answer::NoAnswer : SecretStore::Answer::OutOfReach;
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

} // namespace platform
