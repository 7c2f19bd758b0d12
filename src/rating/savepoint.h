#pragma once

#include "db/database.h"

#include <QString>

namespace tarbek::rating {

// Groups the writes of one piece of work like Database::Transaction, but as a
// named savepoint, so that it also nests inside a transaction the caller has
// open. Released on release(), rolled back when left without it.
class Savepoint {
public:
    Savepoint(db::Database& database, QString name) : m_database(database), m_name(std::move(name))
    {
        m_database.execute(QStringLiteral("SAVEPOINT ") + m_name);
    }

    ~Savepoint()
    {
        if (!m_active || !m_database.isOpen())
            return;
        try {
            m_database.execute(QStringLiteral("ROLLBACK TO ") + m_name);
            m_database.execute(QStringLiteral("RELEASE ") + m_name);
        } catch (const db::DbError&) {
            // Nothing more can be done while unwinding.
        }
    }

    void release()
    {
        if (!m_active)
            return;
        m_database.execute(QStringLiteral("RELEASE ") + m_name);
        m_active = false;
    }

    Savepoint(const Savepoint&) = delete;
    Savepoint& operator=(const Savepoint&) = delete;

private:
    db::Database& m_database;
    QString m_name;
    bool m_active = true;
};

} // namespace tarbek::rating
