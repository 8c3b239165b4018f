#include "DbfTable.h"

#include <QDir>
#include <QFileInfo>
#include <QStringDecoder>
#include <QStringEncoder>

#include <fcntl.h>
#include <unistd.h>

namespace vk::dbf {

namespace {

constexpr int kDescriptorSize = 32;
constexpr char kTerminator = 0x0D;
constexpr char kEndOfFile = 0x1A;

QString tableName(const QString& path) { return QFileInfo(path).fileName(); }

quint32 le32(const QByteArray& b, int at)
{
    return quint32(quint8(b[at])) | quint32(quint8(b[at + 1])) << 8 | quint32(quint8(b[at + 2])) << 16 |
           quint32(quint8(b[at + 3])) << 24;
}
quint16 le16(const QByteArray& b, int at) { return quint16(quint8(b[at]) | quint8(b[at + 1]) << 8); }

QByteArray encode(const QString& text, const QByteArray& codePage, const QString& table, const QString& field)
{
    QStringEncoder encoder(codePage.constData(), QStringEncoder::Flag::Stateless);
    QByteArray bytes = encoder.encode(text);
    if (encoder.hasError())
        throw DbfError(QStringLiteral("O valor do campo %1 da tabela %2 tem um caractere que a tabela não guarda: \"%3\".")
                           .arg(field, table, text));
    return bytes;
}

// A whole-file write lock: the desk program (through the file server) holds the same kind of lock
// on a table it has open.
bool lockExclusive(int fd, bool readOnly = false)
{
    struct flock lock {};
    lock.l_type = readOnly ? F_RDLCK : F_WRLCK;
    lock.l_whence = SEEK_SET;
    return fcntl(fd, F_SETLK, &lock) == 0;
}

// The code page of the table's language driver (header byte 29), as dBase readers take it. A
// table that marks none is the desk side's Windows code page.
QByteArray codePageOf(quint8 driver)
{
    switch (driver) {
    case 0x00:
    case 0x03:
    case 0x57:
    case 0x58:
    case 0x59: return QByteArrayLiteral("windows-1252");
    case 0x01: case 0x09: case 0x0B: case 0x0D: case 0x0F: case 0x11: case 0x15: case 0x18: case 0x19: case 0x1B:
        return QByteArrayLiteral("IBM437");
    case 0x02: case 0x0A: case 0x0E: case 0x10: case 0x12: case 0x14: case 0x16: case 0x1A: case 0x1D: case 0x25: case 0x37:
        return QByteArrayLiteral("IBM850");
    case 0x24: return QByteArrayLiteral("IBM860");
    case 0x1C: case 0x6C: return QByteArrayLiteral("IBM863");
    case 0x08: case 0x17: case 0x66: return QByteArrayLiteral("IBM865");
    case 0x1F: case 0x22: case 0x23: case 0x40: case 0x64: return QByteArrayLiteral("IBM852");
    case 0xC8: return QByteArrayLiteral("windows-1250");
    default: return {};
    }
}

quint32 be32(const QByteArray& b, int at)
{
    return quint32(quint8(b[at])) << 24 | quint32(quint8(b[at + 1])) << 16 | quint32(quint8(b[at + 2])) << 8 | quint32(quint8(b[at + 3]));
}

bool visualFoxPro(quint8 version) { return version == 0x30 || version == 0x31 || version == 0x32; }

// The memo file a table has is told by its version byte, as dBase and FoxPro write it: FoxPro's
// tables (FoxBASE+ 0xFB, FoxPro 2 0xF5, Visual FoxPro 0x30-0x32) keep their memos in a .fpt,
// dBase's (III 0x83, IV 0x8B and 0xCB, ...) in a .dbt. A file of the other kind beside the table
// is another table's, or one left from before: never read in its place.
QString memoExtension(quint8 version)
{
    return visualFoxPro(version) || version == 0xF5 || version == 0xFB ? QStringLiteral(".fpt") : QStringLiteral(".dbt");
}

} // namespace

// The memo file beside a table: FoxPro's .fpt (blocks of the header's size, each a type and a
// length, big-endian), dBase IV's .dbt (a block starting FF FF 08 00 and its length) or dBase
// III's .dbt (512-byte blocks, the text up to its end mark). Read whole at the opening: the
// desk tables' memos are small.
class MemoFile {
public:
    MemoFile(const QString& path, const QString& table, bool dBase3) : m_table(table), m_name(QFileInfo(path).fileName())
    {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly))
            throw DbfError(QStringLiteral("O arquivo de memos %1 da tabela %2 não pode ser aberto.").arg(m_name, table));
        m_bytes = f.readAll();
        m_fpt = path.endsWith(QLatin1String(".fpt"), Qt::CaseInsensitive);
        if (m_bytes.size() < 512)
            throw DbfError(QStringLiteral("O arquivo de memos %1 da tabela %2 está incompleto.").arg(m_name, table));
        if (m_fpt) m_block = quint16(quint8(m_bytes[6]) << 8 | quint8(m_bytes[7]));
        else if (!dBase3) m_block = le16(m_bytes, 20); // dBase IV keeps it there; dBase III's are 512
        if (m_block == 0) m_block = 512;
    }
    // The text of block `block` (0: none), as bytes.
    QByteArray text(quint32 block, const QString& field) const
    {
        if (block == 0) return {};
        const qint64 at = qint64(block) * m_block;
        const auto damaged = [&] {
            return DbfError(QStringLiteral("O campo memo %1 da tabela %2 aponta para o bloco %3, que o arquivo de memos %4 não tem.")
                                .arg(field, m_table)
                                .arg(block)
                                .arg(m_name));
        };
        if (at + 8 > m_bytes.size()) throw damaged();
        if (m_fpt) {
            const qint64 length = be32(m_bytes, int(at + 4));
            if (at + 8 + length > m_bytes.size()) throw damaged();
            return m_bytes.mid(at + 8, length);
        }
        if (m_bytes.mid(at, 4) == QByteArray("\xFF\xFF\x08\x00", 4)) {
            const qint64 length = le32(m_bytes, int(at + 4));
            if (length < 8 || at + length > m_bytes.size()) throw damaged();
            return m_bytes.mid(at + 8, length - 8);
        }
        const qsizetype end = m_bytes.indexOf(kEndOfFile, at);
        return m_bytes.mid(at, (end < 0 ? m_bytes.size() : end) - at);
    }

private:
    QString m_table, m_name;
    QByteArray m_bytes;
    bool m_fpt = false;
    int m_block = 0;
};

DbfError::DbfError(const QString& message) : std::runtime_error(message.toStdString()) {}

// ---- Record -------------------------------------------------------------------------------

bool Record::hasField(const QString& name) const
{
    for (const Field& f : *m_fields)
        if (f.name.compare(name, Qt::CaseInsensitive) == 0) return true;
    return false;
}

const Field& Record::field(const QString& name) const
{
    for (const Field& f : *m_fields)
        if (f.name.compare(name, Qt::CaseInsensitive) == 0) return f;
    throw DbfError(QStringLiteral("A tabela %1 não tem o campo %2.").arg(m_table, name));
}

void Record::put(const Field& f, const QByteArray& value)
{
    QByteArray cell = value.left(f.length);
    if (f.type == 'C')
        cell = cell.leftJustified(f.length, ' ');
    else
        cell = cell.rightJustified(f.length, ' ');
    m_bytes.replace(1 + f.offset, f.length, cell);
}

QString Record::text(const QString& name) const
{
    const Field& f = field(name);
    QStringDecoder decoder(m_codePage.constData(), QStringDecoder::Flag::Stateless);
    if (f.type == 'M') {
        // The block number: ten digits (dBase, FoxPro 2) or four bytes (Visual FoxPro).
        const QByteArray at = raw(f);
        quint32 block = 0;
        if (f.length == 4) block = le32(at, 0);
        else {
            bool ok = false;
            block = at.trimmed().isEmpty() ? 0 : at.trimmed().toUInt(&ok);
            if (!at.trimmed().isEmpty() && !ok)
                throw DbfError(QStringLiteral("O campo memo %1 da tabela %2 não tem um número de bloco: \"%3\".")
                                   .arg(f.name, m_table, QString::fromLatin1(at)));
        }
        if (!m_memo) return {};
        QString s = decoder.decode(m_memo->text(block, f.name));
        while (s.endsWith(QChar(0)) || s.endsWith(QLatin1Char(' '))) s.chop(1);
        return s;
    }
    if (f.type != 'C' && f.type != 'N' && f.type != 'F' && f.type != 'L' && f.type != 'D')
        throw DbfError(QStringLiteral("O campo %1 da tabela %2 é de um tipo (%3) que não é lido como texto.")
                           .arg(f.name, m_table, QString(QLatin1Char(f.type))));
    QString s = decoder.decode(raw(f));
    qsizetype end = s.size();
    while (end > 0 && (s[end - 1] == QLatin1Char(' ') || s[end - 1] == QChar(0))) --end;
    return f.type == 'C' ? s.left(end) : s.left(end).trimmed();
}

vk::Decimal Record::decimal(const QString& name) const
{
    const Field& f = field(name);
    // Visual FoxPro's binary numbers: whole (I, four bytes) and currency (Y, eight, in ten
    // thousandths).
    if (f.type == 'I') return vk::Decimal::fromUnits(qint32(le32(raw(f), 0)), 0);
    if (f.type == 'Y') {
        const QByteArray b = raw(f);
        const qint64 v = qint64(quint64(le32(b, 0)) | quint64(le32(b, 4)) << 32);
        return vk::Decimal::fromUnits(v, 4);
    }
    if (f.type != 'N' && f.type != 'F' && f.type != 'C')
        throw DbfError(QStringLiteral("O campo %1 da tabela %2 é de um tipo (%3) que não é lido como número.")
                           .arg(f.name, m_table, QString(QLatin1Char(f.type))));
    const QString t = QString::fromLatin1(raw(f)).trimmed();
    if (t.isEmpty()) return vk::Decimal();
    const auto d = vk::Decimal::fromString(t);
    if (!d)
        throw DbfError(QStringLiteral("O campo %1 da tabela %2 não tem um número: \"%3\".").arg(f.name, m_table, t));
    return *d;
}

bool Record::boolean(const QString& name) const
{
    const QByteArray v = raw(field(name)).trimmed().toUpper();
    return v == "T" || v == "Y";
}

QDate Record::date(const QString& name) const
{
    const Field& f = field(name);
    // Visual FoxPro's date and time: the Julian day, then the milliseconds.
    if (f.type == 'T') {
        const quint32 jd = le32(raw(f), 0);
        return jd == 0 ? QDate() : QDate::fromJulianDay(jd);
    }
    const QByteArray v = raw(f).trimmed();
    if (v.isEmpty()) return {};
    return QDate::fromString(QString::fromLatin1(v), QStringLiteral("yyyyMMdd"));
}

void Record::set(const QString& name, const QString& value)
{
    const Field& f = field(name);
    if (f.type != 'C') {
        // A text into a number or a date field goes through its own kind.
        if (f.type == 'N' || f.type == 'F') {
            const auto d = vk::Decimal::fromString(value.trimmed().isEmpty() ? QStringLiteral("0") : value);
            if (!d)
                throw DbfError(QStringLiteral("O campo %1 da tabela %2 recebe um número, não \"%3\".").arg(f.name, m_table, value));
            set(name, *d);
            return;
        }
        if (f.type == 'L') { set(name, value.trimmed().toUpper() == QLatin1String("T")); return; }
        if (f.type == 'D') { set(name, QDate::fromString(value, QStringLiteral("yyyyMMdd"))); return; }
    }
    // Cut by characters: every code page read here has one byte per character.
    put(f, encode(value.left(f.length), m_codePage, m_table, f.name));
}

void Record::set(const QString& name, const vk::Decimal& value)
{
    const Field& f = field(name);
    if (f.type == 'C') { put(f, value.toString().toLatin1()); return; }
    if (f.type != 'N' && f.type != 'F')
        throw DbfError(QStringLiteral("O campo %1 da tabela %2 não recebe números.").arg(f.name, m_table));
    const QByteArray t = value.round(f.decimals).toString().toLatin1();
    if (t.size() > f.length)
        throw DbfError(QStringLiteral("O valor %1 não cabe no campo %2 da tabela %3 (%4 posições).")
                           .arg(QString::fromLatin1(t), f.name, m_table)
                           .arg(f.length));
    put(f, t);
}

void Record::set(const QString& name, qint64 value) { set(name, vk::Decimal::fromUnits(value, 0)); }

void Record::set(const QString& name, bool value)
{
    const Field& f = field(name);
    put(f, f.type == 'L' ? QByteArray(value ? "T" : "F") : QByteArray(value ? "T" : "F"));
}

void Record::set(const QString& name, const QDate& value)
{
    const Field& f = field(name);
    put(f, value.isValid() ? value.toString(QStringLiteral("yyyyMMdd")).toLatin1() : QByteArray());
}

// ---- Table --------------------------------------------------------------------------------

Table::Table(Table&&) noexcept = default;
Table& Table::operator=(Table&&) noexcept = default;
Table::~Table() = default;

QString Table::path() const { return m_file ? m_file->fileName() : QString(); }

Table Table::open(const QString& path, const QString& shownName, Access access)
{
    const QString name = shownName.isEmpty() ? tableName(path) : shownName;
    const bool leitura = access == Access::ReadOnly;
    Table t;
    t.m_name = name;
    t.m_access = access;
    t.m_file = std::make_unique<QFile>(path);
    if (!QFileInfo(path).isFile() || !t.m_file->open(leitura ? QIODevice::ReadOnly : QIODevice::ReadWrite))
        throw DbfError(QStringLiteral("A tabela %1 não foi encontrada ou não pode ser aberta (%2).").arg(name, path));
    if (!lockExclusive(t.m_file->handle(), leitura))
        throw DbfBusy(QStringLiteral("A tabela %1 está em uso por outro programa.").arg(name));

    const QByteArray head = t.m_file->read(32);
    if (head.size() < 32)
        throw DbfError(QStringLiteral("O arquivo %1 não é uma tabela dBase.").arg(name));
    const quint8 version = quint8(head[0]);
    t.m_count = int(le32(head, 4));
    t.m_headerLength = le16(head, 8);
    t.m_recordLength = le16(head, 10);
    const bool vfp = visualFoxPro(version);
    const bool knownVersion = (version & 0x07) == 0x03 || version == 0x04 || version == 0x05 || version == 0xF5 || vfp;
    if (!knownVersion || t.m_headerLength < 33 || t.m_recordLength < 1)
        throw DbfError(QStringLiteral("O arquivo %1 não é uma tabela dBase.").arg(name));
    // Written here: what the desk programs' tables are (dBase III, no memo, no index), so a row
    // written is one every reader of the table sees.
    if (!leitura && vfp)
        throw DbfError(QStringLiteral("A tabela %1 é do Visual FoxPro, que não é atualizada aqui. Grave-a no programa do caixa "
                                      "como tabela dBase (dBase III ou FoxPro 2) e repita a operação.")
                           .arg(name));
    const bool temMemo = (version & 0x80) || (vfp && (quint8(head[28]) & 0x02));
    if (!leitura && temMemo)
        throw DbfError(QStringLiteral("A tabela %1 tem campos memo, que não são atualizados aqui.").arg(name));
    // A production index (.mdx, .cdx) would be left stale by rows written here.
    if (!leitura && (quint8(head[28]) & 0x01))
        throw DbfError(QStringLiteral("A tabela %1 tem um índice de produção, que ficaria desatualizado.").arg(name));
    t.m_codePage = codePageOf(quint8(head[29]));
    if (t.m_codePage.isEmpty() || !QStringDecoder(t.m_codePage.constData()).isValid())
        throw DbfError(QStringLiteral("A tabela %1 usa uma página de código que não é lida aqui (driver de idioma 0x%2).")
                           .arg(name)
                           .arg(quint8(head[29]), 2, 16, QLatin1Char('0')));

    const QByteArray descriptors = t.m_file->read(t.m_headerLength - 32);
    auto fields = std::make_shared<QVector<Field>>();
    int offset = 0;
    for (int at = 0; at + kDescriptorSize <= descriptors.size() && descriptors[at] != kTerminator;
         at += kDescriptorSize) {
        Field f;
        const QByteArray rawName = descriptors.mid(at, 11);
        const int nul = rawName.indexOf('\0');
        f.name = QString::fromLatin1(nul < 0 ? rawName : rawName.left(nul)).trimmed();
        f.type = char(std::toupper(quint8(descriptors[at + 11])));
        f.length = quint8(descriptors[at + 16]);
        f.decimals = quint8(descriptors[at + 17]);
        // dBase III's long character fields keep the high byte of the length in the decimals.
        if (f.type == 'C' && !vfp) { f.length += f.decimals * 256; f.decimals = 0; }
        f.offset = offset;
        offset += f.length;
        if (!leitura && (f.type == 'M' || f.type == 'B' || f.type == 'G'))
            throw DbfError(QStringLiteral("A tabela %1 tem campos memo, que não são atualizados aqui (%2).").arg(name, f.name));
        if (!leitura && f.type != 'C' && f.type != 'N' && f.type != 'F' && f.type != 'L' && f.type != 'D')
            throw DbfError(QStringLiteral("A tabela %1 tem o campo %2 de um tipo (%3) que não é atualizado aqui.")
                               .arg(name, f.name, QString(QLatin1Char(f.type))));
        // A memo field read where a dBase III table (or Visual FoxPro's other memo kinds) has one.
        if (f.type == 'G' || f.type == 'P' || f.type == 'W' || (f.type == 'B' && !vfp)) f.type = 'M';
        fields->append(f);
    }
    if (leitura) {
        bool memoField = false;
        for (const Field& f : *fields) memoField = memoField || f.type == 'M';
        if (temMemo || memoField) {
            // The memo file beside the table, of the kind its version names.
            const QFileInfo info(path);
            const QString extension = memoExtension(version);
            const QString memo = findNoCase(info.absolutePath(), info.completeBaseName() + extension);
            if (memo.isEmpty())
                throw DbfError(QStringLiteral("A tabela %1 tem campos memo e o arquivo de memos dela (%2) não está na pasta %3. "
                                              "Copie a tabela com o arquivo de memos.")
                                   .arg(name, QFileInfo(name).completeBaseName() + extension, info.absolutePath()));
            t.m_memo = std::make_shared<const MemoFile>(memo, name, version == 0x83);
        }
    }
    if (fields->isEmpty() || offset + 1 != t.m_recordLength)
        throw DbfError(QStringLiteral("O arquivo %1 não é uma tabela dBase.").arg(name));
    // Rows the header counts must be there. Every reader takes the header's count, so a whole row
    // beyond it (a writer stopped between the row and the header) is seen by none of them:
    // such a table is refused, as FoxPro's table check does, rather than read short. Less than a
    // row after the last one (the end mark) is no row.
    if (t.m_file->size() < t.recordPos(t.m_count))
        throw DbfError(QStringLiteral("A tabela %1 está incompleta (%2 registros no cabeçalho).").arg(name).arg(t.m_count));
    const qint64 alem = (t.m_file->size() - t.recordPos(t.m_count)) / t.m_recordLength;
    if (alem > 0)
        throw DbfError(QStringLiteral("A tabela %1 está danificada: o cabeçalho conta %2 registros e o arquivo guarda %3. "
                                      "Repare a tabela no programa do caixa antes de usá-la.")
                           .arg(name)
                           .arg(t.m_count)
                           .arg(t.m_count + alem));
    t.m_fields = std::move(fields);
    return t;
}

Record Table::blank() const
{
    Record r;
    r.m_fields = m_fields;
    r.m_memo = m_memo;
    r.m_table = m_name;
    r.m_codePage = m_codePage;
    r.m_bytes = QByteArray(m_recordLength, ' ');
    return r;
}

Record Table::read(int index) const
{
    if (index < 0 || index >= m_count) throw std::out_of_range("dbf record index");
    Record r = blank();
    m_file->seek(recordPos(index));
    r.m_bytes = m_file->read(m_recordLength);
    if (r.m_bytes.size() != m_recordLength)
        throw DbfError(QStringLiteral("A tabela %1 está incompleta.").arg(r.m_table));
    return r;
}

void Table::writeHeaderCounts()
{
    const QDate today = QDate::currentDate();
    QByteArray h(7, '\0');
    h[0] = char(today.year() - 1900);
    h[1] = char(today.month());
    h[2] = char(today.day());
    const quint32 n = quint32(m_count);
    for (int i = 0; i < 4; ++i) h[3 + i] = char((n >> (8 * i)) & 0xFF);
    m_file->seek(1);
    if (m_file->write(h) != h.size() || !m_file->flush())
        throw DbfError(QStringLiteral("Não foi possível gravar a tabela %1.").arg(m_name));
}

void Table::append(const Record& record)
{
    if (m_access == Access::ReadOnly) throw std::logic_error("dbf table opened to be read");
    if (record.m_bytes.size() != m_recordLength || record.m_fields != m_fields)
        throw std::logic_error("dbf record of another table");
    m_file->seek(recordPos(m_count));
    QByteArray bytes = record.m_bytes;
    bytes[0] = ' ';
    bytes.append(kEndOfFile);
    if (m_file->write(bytes) != bytes.size())
        throw DbfError(QStringLiteral("Não foi possível gravar a tabela %1.").arg(m_name));
    ++m_count;
    // Whatever followed the old last row (an end mark) is now behind the new one.
    m_file->resize(recordPos(m_count) + 1);
    writeHeaderCounts();
}

void Table::update(int index, const Record& record)
{
    if (m_access == Access::ReadOnly) throw std::logic_error("dbf table opened to be read");
    if (index < 0 || index >= m_count) throw std::out_of_range("dbf record index");
    if (record.m_bytes.size() != m_recordLength || record.m_fields != m_fields)
        throw std::logic_error("dbf record of another table");
    m_file->seek(recordPos(index));
    if (m_file->write(record.m_bytes) != record.m_bytes.size())
        throw DbfError(QStringLiteral("Não foi possível gravar a tabela %1.").arg(m_name));
    writeHeaderCounts();
}

void Table::zap()
{
    if (m_access == Access::ReadOnly) throw std::logic_error("dbf table opened to be read");
    m_count = 0;
    if (!m_file->resize(m_headerLength)) throw DbfError(QStringLiteral("Não foi possível esvaziar a tabela %1.").arg(m_name));
    m_file->seek(m_headerLength);
    m_file->write(QByteArray(1, kEndOfFile));
    writeHeaderCounts();
}

QString findNoCase(const QString& folder, const QString& name)
{
    const QDir dir(folder);
    const QFileInfoList files = dir.entryInfoList(QDir::Files | QDir::Hidden | QDir::NoSymLinks);
    for (const QFileInfo& f : files)
        if (f.fileName().compare(name, Qt::CaseInsensitive) == 0) return f.filePath();
    return {};
}

} // namespace vk::dbf
