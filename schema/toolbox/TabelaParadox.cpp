/*
 * Finds the folder of a Paradox alias in vorlen.conf and reads a whole table file into memory as
 * one map per row. The reader fetches each record as a raw block and cuts it into fields by their
 * declared lengths, converting each by its type. Problems surface as DbError, so a caller gets
 * either the complete list or an exception, never part of the rows.
 */
#include "TabelaParadox.h"

#include <platform/db/DbError.h>
#include <platform/os/Drives.h>

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStringDecoder>

// pxlib's header has no C++ linkage of its own.
extern "C" {
#include <paradox.h>
}

#include <memory>
#include <vector>

namespace vk::toolbox {

QString pastaAliasParadox(const QString& alias)
{
    QSettings conf(QDir(vk::os::localPath(vk::os::programFolder())).filePath(QStringLiteral("vorlen.conf")),
                   QSettings::IniFormat);
    const QString pasta = conf.value(QStringLiteral("paradox/") + alias).toString().trimmed();
    // A setting that is absent and one that is blank are treated alike.
    if (pasta.isEmpty()) throw vk::db::DbError(QStringLiteral("Alias não encontrado: ") + alias);
    return vk::os::localPath(pasta);
}

namespace {

// Owns the pxlib document, so it is closed and freed on the throwing paths too. `doc` can be null
// when PX_new fails, which the reader tests before opening.
struct Documento {
    pxdoc_t* doc = PX_new();
    ~Documento()
    {
        if (doc) {
            PX_close(doc);
            PX_delete(doc);
        }
    }
};

} // namespace

QList<QVariantMap> leTabelaParadox(const QString& arquivo)
{
    // A function-local static runs PX_boot once per process, on the first read, however many
    // tables follow.
    static const bool iniciado = [] {
        PX_boot();
        return true;
    }();
    (void)iniciado;
    if (!QFileInfo::exists(arquivo)) throw vk::db::DbError(QStringLiteral("Tabela não encontrada: ") + arquivo);
    Documento d;
    if (!d.doc || PX_open_file(d.doc, QFile::encodeName(arquivo).constData()) < 0)
        throw vk::db::DbError(QStringLiteral("Tabela Paradox ilegível: ") + arquivo);
    // The older version wrote its texts in the Windows code page.
    QStringDecoder texto("Windows-1252");
    const int nCampos = PX_get_num_fields(d.doc);
    pxfield_t* campos = PX_get_fields(d.doc);
    int tamanho = 0;
    // The record size is the sum of the field lengths: fields of 10, 4 and 8 bytes give 22, and a
    // buffer of 23.
    for (int i = 0; i < nCampos; ++i) tamanho += campos[i].px_flen;
    std::vector<char> registro(static_cast<size_t>(tamanho) + 1);
    QList<QVariantMap> linhas;
    const int nRegistros = PX_get_num_records(d.doc);
    for (int r = 0; r < nRegistros; ++r) {
        int apagado = 0;
        pxdatablockinfo_t info;
        if (!PX_get_record2(d.doc, r, registro.data(), &apagado, &info)) throw vk::db::DbError(QStringLiteral("Registro ilegível em ") + arquivo);
        if (apagado) continue;
        QVariantMap linha;
        int pos = 0;
        for (int i = 0; i < nCampos; ++i) {
            const pxfield_t& c = campos[i];
            char* dado = registro.data() + pos;
            const QString nome = QString::fromLatin1(c.px_fname).toUpper();
            // Stays null unless the getter returns a positive result, which is how empty fields
            // come out as null.
            QVariant v;
            switch (c.px_ftype) {
            case pxfAlpha: {
                char* valor = nullptr;
                if (PX_get_data_alpha(d.doc, dado, c.px_flen, &valor) > 0 && valor) {
                    v = QString(texto.decode(QByteArrayView(valor)));
                    // pxlib allocates the text with the document's own allocator, so it must be
                    // released through the same document, after it has been decoded.
                    d.doc->free(d.doc, valor);
                }
                break;
            }
            case pxfShort: {
                short int valor = 0;
                if (PX_get_data_short(d.doc, dado, c.px_flen, &valor) > 0) v = int(valor);
                break;
            }
            case pxfLong:
            case pxfAutoInc: {
                long valor = 0;
                if (PX_get_data_long(d.doc, dado, c.px_flen, &valor) > 0) v = qlonglong(valor);
                break;
            }
            case pxfNumber:
            case pxfCurrency: {
                double valor = 0; // double: what the Paradox library hands; it enters a Decimal by its shortest text
                if (PX_get_data_double(d.doc, dado, c.px_flen, &valor) > 0) v = valor;
                break;
            }
            case pxfLogical: {
                char valor = 0;
                if (PX_get_data_byte(d.doc, dado, c.px_flen, &valor) > 0) v = valor != 0;
                break;
            }
            default:
                break; // other kinds are not read by the conversions
            }
            linha.insert(nome, v);
            // Must advance for field types that are not read as well, or every later field would
            // be cut at the wrong place. With lengths 10, 4 and 8 the fields start at 0, 10 and
            // 14.
            pos += c.px_flen;
        }
        linhas.append(linha);
    }
    return linhas;
}

} // namespace vk::toolbox
