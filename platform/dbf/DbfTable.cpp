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
bool lockExclusive(int fd)
{
    struct flock lock {};
    lock.l_type = F_WRLCK;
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

} // namespace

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
    QString s = decoder.decode(raw(f));
    qsizetype end = s.size();
    while (end > 0 && (s[end - 1] == QLatin1Char(' ') || s[end - 1] == QChar(0))) --end;
    return f.type == 'C' ? s.left(end) : s.left(end).trimmed();
}

vk::Decimal Record::decimal(const QString& name) const
{
    const Field& f = field(name);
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
    const QByteArray v = raw(field(name)).trimmed();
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

Table Table::open(const QString& path, const QString& shownName)
{
    const QString name = shownName.isEmpty() ? tableName(path) : shownName;
    Table t;
    t.m_name = name;
    t.m_file = std::make_unique<QFile>(path);
    if (!QFileInfo(path).isFile() || !t.m_file->open(QIODevice::ReadWrite))
        throw DbfError(QStringLiteral("A tabela %1 não foi encontrada ou não pode ser aberta (%2).").arg(name, path));
    if (!lockExclusive(t.m_file->handle()))
        throw DbfBusy(QStringLiteral("A tabela %1 está em uso por outro programa.").arg(name));

    const QByteArray head = t.m_file->read(32);
    if (head.size() < 32)
        throw DbfError(QStringLiteral("O arquivo %1 não é uma tabela dBase.").arg(name));
    const quint8 version = quint8(head[0]);
    t.m_count = int(le32(head, 4));
    t.m_headerLength = le16(head, 8);
    t.m_recordLength = le16(head, 10);
    const bool knownVersion = (version & 0x07) == 0x03 || version == 0x04 || version == 0x05;
    if (!knownVersion || t.m_headerLength < 33 || t.m_recordLength < 1)
        throw DbfError(QStringLiteral("O arquivo %1 não é uma tabela dBase.").arg(name));
    if (version & 0x80)
        throw DbfError(QStringLiteral("A tabela %1 tem campos memo, que não são atualizados aqui.").arg(name));
    // A production index (.mdx) would be left stale by rows written here.
    if (quint8(head[28]) & 0x01)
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
        if (f.type == 'C') { f.length += f.decimals * 256; f.decimals = 0; }
        f.offset = offset;
        offset += f.length;
        if (f.type == 'M' || f.type == 'B' || f.type == 'G')
            throw DbfError(QStringLiteral("A tabela %1 tem campos memo, que não são atualizados aqui (%2).").arg(name, f.name));
        if (f.type != 'C' && f.type != 'N' && f.type != 'F' && f.type != 'L' && f.type != 'D')
            throw DbfError(QStringLiteral("A tabela %1 tem o campo %2 de um tipo (%3) que não é atualizado aqui.")
                               .arg(name, f.name, QString(QLatin1Char(f.type))));
        fields->append(f);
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
