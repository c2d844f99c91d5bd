/*
 * Keeps the engine's dictionary tables inside the database file: roles with salted password
 * digests, the definitions of session-private tables and their indexes, and module names. Each
 * writing function creates its table on demand with CREATE TABLE IF NOT EXISTS. Each reading
 * function first asks sqlite_master through hasTable, so a file that never had the table reads as
 * empty or as an unknown role rather than failing to prepare. Password digests come from digest, a
 * PBKDF2 built on the local KeyedHash class, and verifyRole compares them with sameBytes. Every
 * value reaches SQL through Query's bound parameters, never spliced into the text.
 */
#include "core/Catalog.h"

#include <QCryptographicHash>
#include <QRandomGenerator>
#include <sqlite3.h>

#include <algorithm>

#include "core/CatalogQuery.h"
#include "core/Native.h"
#include "norva/engine/Errors.h"
#include "sql/QuotedNames.h"

namespace norva::engine::catalog {

using namespace Qt::StringLiterals;

namespace {

// Number of chained HMAC rounds in digest. Each createRole with a password and each verifyRole
// pays this many keyed hashes. The count is not stored with a row, so changing it makes every
// existing digest stop matching.
constexpr int digestIterations = 20000;
// Oracle's limit for a role's password. Checked before hashing: the digest's
// cost grows with the password's length.
constexpr qsizetype longestPassword = 30;

// HMAC-SHA256 with the key's two padded blocks made once (RFC 2104). Done
// here rather than by Qt's message authentication code, which pads a copy of
// the key in every call and frees it unwiped: the password must not stay in
// memory after its check.
class KeyedHash {
public:
    // Builds the two pads once, so each later call hashes only a pad and a message. The pads are
    // derived from the password, so they are wiped when the object goes.
    explicit KeyedHash(QByteArray key)
    {
        // Keys longer than one SHA-256 block are first reduced to their 32-byte digest, as RFC
        // 2104 requires. For example, a 100-byte key becomes 32 bytes before padding.
        if (key.size() > blockSize) {
            QByteArray hashed = QCryptographicHash::hash(key, QCryptographicHash::Sha256);
            wipe(key);
            key = hashed;
        }
        // Standard inner and outer pad bytes over the full block. A key shorter than the block
        // acts as if zero-padded, because only its first key.size() bytes are XORed in below.
        inner_.fill('\x36', blockSize);
        outer_.fill('\x5c', blockSize);
        for (qsizetype i = 0; i < key.size(); ++i) {
            inner_[i] = char(inner_[i] ^ key[i]);
            outer_[i] = char(outer_[i] ^ key[i]);
        }
        wipe(key);
    }
    ~KeyedHash()
    {
        wipe(inner_);
        wipe(outer_);
    }
    KeyedHash(const KeyedHash&) = delete;
    KeyedHash& operator=(const KeyedHash&) = delete;

    // Computes SHA256(outer || SHA256(inner || message)). The one hash object is reset before each
    // pass, so digest can call the same instance thousands of times.
    QByteArray operator()(const QByteArray& message)
    {
        hash_.reset();
        hash_.addData(inner_);
        hash_.addData(message);
        const QByteArray innerDigest = hash_.result();
        hash_.reset();
        hash_.addData(outer_);
        hash_.addData(innerDigest);
        return hash_.result();
    }

private:
    static constexpr qsizetype blockSize = 64;

    // Zeroes the buffer only when this QByteArray is its sole owner, so another copy's contents
    // are never altered, then releases it.
    static void wipe(QByteArray& bytes)
    {
        if (bytes.isDetached())
            std::fill_n(bytes.data(), bytes.size(), '\0');
        bytes = QByteArray();
    }

    QByteArray inner_;
    QByteArray outer_;
    QCryptographicHash hash_{QCryptographicHash::Sha256};
};

// PBKDF2-HMAC-SHA256 with one output block: passwords are kept only as salted,
// slow digests, never as text.
QByteArray digest(const QString& password, const QByteArray& salt)
{
    // U1 is HMAC(password, salt || block index 1 as four big-endian bytes). Each later U is the
    // HMAC of the previous U, and the result is the XOR of all of them: 32 bytes.
    KeyedHash hmac(password.toUtf8());
    QByteArray u = hmac(salt + QByteArray("\x00\x00\x00\x01", 4));
    QByteArray result = u;
    // Starts at 1 because U1 is already in result, giving digestIterations HMACs in total.
    for (int i = 1; i < digestIterations; ++i) {
        u = hmac(u);
        for (int k = 0; k < result.size(); ++k)
            result[k] = char(result[k] ^ u[k]);
    }
    return result;
}

// ORs the difference of every byte instead of returning at the first mismatch. The time taken then
// depends only on the length, not on where the two digests differ.
bool sameBytes(const QByteArray& a, const QByteArray& b)
{
    if (a.size() != b.size())
        return false;
    unsigned char difference = 0;
    for (qsizetype i = 0; i < a.size(); ++i)
        difference |= static_cast<unsigned char>(a[i] ^ b[i]);
    return difference == 0;
}

// Readers call this before querying a dictionary table that createRole, addSessionTable or
// addModule may never have made.
bool hasTable(sqlite3* db, const char* name)
{
    Query query(db, "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ?1");
    return query.bind(1, QString::fromLatin1(name)).step();
}

}  // namespace

void createRole(sqlite3* db, const QString& role, const QString& password)
{
    // The roles table first appears with the first role created in a file.
    native::run(db, "CREATE TABLE IF NOT EXISTS \"NORVA$ROLES\"(NAME TEXT PRIMARY KEY, SALT BLOB, DIGEST BLOB)");
    // A duplicate name throws before anything is inserted. NAME is also the primary key.
    if (Query(db, "SELECT 1 FROM \"NORVA$ROLES\" WHERE NAME = ?1").bind(1, role).step())
        throw OracleError(1921, u"role name '%1' conflicts with another user or role name"_s.arg(role));
    // Counts UTF-16 code units and runs before any hashing, so an overlong password costs no
    // digest.
    if (password.size() > longestPassword)
        throw OracleError(988, u"missing or invalid password(s)"_s);
    QByteArray salt(16, Qt::Uninitialized);
    // Fills the 16 bytes as four 32-bit words.
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(salt.data()), salt.size() / 4);
    Query insert(db, "INSERT INTO \"NORVA$ROLES\"(NAME, SALT, DIGEST) VALUES (?1, ?2, ?3)");
    insert.bind(1, role);
    // An empty password leaves SALT and DIGEST unbound, so both are stored as NULL. verifyRole
    // reads that as a role without a password.
    if (!password.isEmpty())
        insert.bind(2, salt).bind(3, digest(password, salt));
    insert.step();
}

void verifyRole(sqlite3* db, const QString& role, const QString& password)
{
    if (!hasTable(db, "NORVA$ROLES"))
        throw OracleError(ora::RoleDoesNotExist, u"role '%1' does not exist"_s.arg(role));
    Query query(db, "SELECT SALT, DIGEST FROM \"NORVA$ROLES\" WHERE NAME = ?1");
    if (!query.bind(1, role).step())
        throw OracleError(ora::RoleDoesNotExist, u"role '%1' does not exist"_s.arg(role));
    const QByteArray salt = query.bytes(0);
    const QByteArray expected = query.bytes(1);
    // Query::bytes gives an empty array for NULL, so any password is accepted here, including an
    // empty one.
    if (expected.isEmpty())
        return;  // a role without a password
    // An empty or overlong password is refused before hashing. Only otherwise is the digest of
    // this salt compared.
    if (password.isEmpty() || password.size() > longestPassword || !sameBytes(digest(password, salt), expected))
        throw OracleError(ora::InvalidRolePassword, u"missing or invalid password for role '%1'"_s.arg(role));
}

// createIndex also records index definitions here under the index's name. Table and index names
// therefore share this one duplicate check.
void addSessionTable(sqlite3* db, const QString& name, const QString& definition)
{
    native::run(db, "CREATE TABLE IF NOT EXISTS \"NORVA$SESSION_TABLES\"(NAME TEXT PRIMARY KEY, DEFINITION TEXT)");
    if (Query(db, "SELECT 1 FROM \"NORVA$SESSION_TABLES\" WHERE NAME = ?1").bind(1, name).step())
        throw OracleError(ora::ObjectExists, u"name is already used by an existing object"_s);
    Query(db, "INSERT INTO \"NORVA$SESSION_TABLES\"(NAME, DEFINITION) VALUES (?1, ?2)")
        .bind(1, name)
        .bind(2, definition)
        .step();
}

QStringList sessionTables(sqlite3* db)
{
    QStringList definitions;
    if (!hasTable(db, "NORVA$SESSION_TABLES"))
        return definitions;
    // ROWID order replays definitions as they were added, so a table's CREATE runs before the
    // indexes recorded after it.
    Query query(db, "SELECT DEFINITION FROM \"NORVA$SESSION_TABLES\" ORDER BY ROWID");
    while (query.step())
        definitions << query.text(0);
    return definitions;
}

bool isSessionTable(sqlite3* db, const QString& name)
{
    return hasTable(db, "NORVA$SESSION_TABLES") &&
           Query(db, "SELECT 1 FROM \"NORVA$SESSION_TABLES\" WHERE NAME = ?1").bind(1, name).step();
}

std::vector<Object> objects(sqlite3* db)
{
    std::vector<Object> found;
    Query query(db, "SELECT name, type FROM sqlite_master WHERE type IN ('table', 'view') ORDER BY name");
    while (query.step()) {
        const QString name = query.text(0);
        // Names are tested in stored form, before decoding, so the prefixes match SQLite's own
        // spelling.
        const bool system = name.startsWith(u"NORVA$") || name.startsWith(u"sqlite_");
        const Object::Kind kind = system                   ? Object::Kind::System
                                  : query.text(1) == u"view" ? Object::Kind::View
                                                            : Object::Kind::Table;
        // The list is ordered by stored name, which can differ from the order of the decoded
        // names.
        found.push_back({sql::decodedName(name), kind});
    }
    return found;
}

std::vector<Column> columns(sqlite3* db, const QString& storedName)
{
    std::vector<Column> found;
    Query query(db, "SELECT name, type, \"notnull\", dflt_value, pk FROM pragma_table_info(?1) ORDER BY cid");
    query.bind(1, storedName);
    while (query.step())
        found.push_back({sql::decodedName(query.text(0)), query.text(1), query.text(2) == u"1", query.text(3),
                         query.text(4).toInt()});
    return found;
}

void addModule(sqlite3* db, const QString& name)
{
    native::run(db, "CREATE TABLE IF NOT EXISTS \"NORVA$MODULES\"(NAME TEXT PRIMARY KEY)");
    // OR IGNORE makes a repeated requireModule for the same name add nothing and raise no error.
    Query(db, "INSERT OR IGNORE INTO \"NORVA$MODULES\"(NAME) VALUES (?1)").bind(1, name).step();
}

QStringList modules(sqlite3* db)
{
    QStringList names;
    if (!hasTable(db, "NORVA$MODULES"))
        return names;
    Query query(db, "SELECT NAME FROM \"NORVA$MODULES\" ORDER BY NAME");
    while (query.step())
        names << query.text(0);
    return names;
}

}  // namespace norva::engine::catalog
