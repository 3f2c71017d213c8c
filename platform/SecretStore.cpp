#include "SecretStore.h"

#include "Wait.h"

#include <qt6keychain/keychain.h>

#include <memory>

namespace platform {

namespace {

// Starts a job and waits for its end while pending events run. The job deletes itself once it
// has finished, also when the wait is given up because the program is ending.
QKeychain::Error runJob(QKeychain::Job* job)
{
    // Shared with the finished handler, which may outlive an abandoned wait.
    auto outcome = std::make_shared<std::optional<QKeychain::Error>>();
    job->setAutoDelete(true);
    job->setInsecureFallback(false);
    QObject::connect(job, &QKeychain::Job::finished, job,
                     [outcome](QKeychain::Job* finished) { *outcome = finished->error(); });
    job->start();
    // The job is its own guard: it lives until it has reported its end.
    if (!waitUntil(job, [&outcome] { return outcome->has_value(); }) && !outcome->has_value())
        return QKeychain::OtherError;
    return **outcome;
}

} // namespace

SecretStore::SecretStore(QString service)
    : service_(std::move(service))
{
}

std::optional<QString> SecretStore::read(const QString& key) const
{
    auto* job = new QKeychain::ReadPasswordJob(service_);
    job->setKey(key);
    // The secret is taken while the job still exists: it deletes itself after finishing.
    auto secret = std::make_shared<QString>();
    QObject::connect(job, &QKeychain::Job::finished, job, [secret](QKeychain::Job* finished) {
        *secret = static_cast<QKeychain::ReadPasswordJob*>(finished)->textData();
    });
    if (runJob(job) != QKeychain::NoError)
        return std::nullopt;
    return *secret;
}

bool SecretStore::write(const QString& key, const QString& secret)
{
    auto* job = new QKeychain::WritePasswordJob(service_);
    job->setKey(key);
    job->setTextData(secret);
    return runJob(job) == QKeychain::NoError;
}

bool SecretStore::remove(const QString& key)
{
    auto* job = new QKeychain::DeletePasswordJob(service_);
    job->setKey(key);
    const QKeychain::Error error = runJob(job);
    return error == QKeychain::NoError || error == QKeychain::EntryNotFound;
}

} // namespace platform
