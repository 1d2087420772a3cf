#include "data/Retry.h"

#include "data/Connection.h"
#include "data/DbError.h"

#include <QRandomGenerator>
#include <QThread>

#include <algorithm>

namespace zorv {

void runRetrying(Connection& db, const std::function<void()>& work, int attempts) {
    if (db.inTransaction()) {
        work();
        return;
    }
    // After a few conflicts the action runs alone; back to sharing when it is done.
    constexpr int SharedAttempts = 3;
    struct Sharing {
        Connection& db;
        ~Sharing() { db.setExclusive(false); }
    } sharing{db};
    for (int attempt = 1;; ++attempt) {
        db.setExclusive(attempt > SharedAttempts);
        try {
            work();
            return;
        } catch (const DbError& e) {
            if (e.kind() != DbError::Kind::Conflict || attempt >= attempts)
                throw;
        }
        // Desks that collided start again at different moments.
        QThread::usleep(QRandomGenerator::global()->bounded(1000u, 4000u) * unsigned(std::min(attempt, 10)));
    }
}

} // namespace zorv
