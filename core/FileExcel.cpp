/*
 * Exports rows to a spreadsheet in three steps called in order: open, write once per row, close.
 * Opening asks for a name and creates the workbook under a temporary one; each row is converted
 * pair by pair into typed cells; closing saves, renames the result to the chosen name and shows
 * it. m_pasta is the state they share: it is set only when opening succeeds, and without it
 * writing and closing do nothing, so a caller can run the whole sequence even after the user
 * cancels.
 */
#include "core/FileExcel.h"

#include "core/DialogosArquivo.h"
#include "core/Mensagens.h"
#include "base/frmfuncvkq.h"
#include "core/ger_uteis.h"
#include "data/ConfigGeral.h"
#include "platform/sheet/Workbook.h"
#include "platform/ui/ModalDoor.h"

#include <QDesktopServices>
#include <QFile>
#include <QFileInfo>
#include <QUrl>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <stdexcept>

namespace {

void mensagem(const QString& texto)
{
    if (ger_uteis)
        ger_uteis->Confirma(texto, QStringLiteral("Mensagem"), 3);
    else
        vk::ui::ShowMessage(texto, QStringLiteral("Mensagem"));
}

std::optional<QDate> dataDe(const QString& valor)
{
    const auto d = vk::core::strToDate(valor);
    if (!d || !d->isValid())
        return std::nullopt;
    return d;
}

// Where the sheet is written until it is saved whole.
QString arquivoParcial(const QString& arquivo)
{
    return arquivo + QStringLiteral(".parcial");
}

} // namespace

CelulaExcel converteCelulaExcel(const QString& valor, const QString& tipo)
{
    CelulaExcel c;
    const QString t = tipo.toUpper();
    if (t == QLatin1String("N")) {
        const QString v = valor.trimmed();
        // The sign is read before SoNumerosEPonto and put back in front of a "0": "-5" becomes
        // "-05", read as -5. The zero also makes an empty value the number 0 instead of an error.
        const QString texto = (v.startsWith(QLatin1Char('-')) ? QStringLiteral("-0") : QStringLiteral("0")) + SoNumerosEPonto(v);
        bool ok = false;
        const double n = texto.toDouble(&ok);
        // Reached by texts such as "1.2.3". The exception leaves grava with the row partly written
        // and the workbook still open; descarta is the way to drop it.
        if (!ok)
            throw vk::core::ConversionError(QStringLiteral("'%1' não é um valor numérico válido").arg(texto).toStdString());
        c.tipo = CelulaExcel::Tipo::Numero;
        c.numero = n;
        return c;
    }
    if (t == QLatin1String("D")) {
        // An empty or unreadable date leaves the cell empty; it is not written as text.
        if (valor.isEmpty())
            return c;
        if (const auto d = dataDe(valor)) {
            c.tipo = CelulaExcel::Tipo::Data;
            c.data = *d;
        }
        return c;
    }
    // The shape is tested before converting, so "05/03/2024" becomes a date while "5/3/2024", with
    // eight characters, stays a text.
    if (valor.size() == 10 && valor.at(2) == QLatin1Char('/') && valor.at(5) == QLatin1Char('/')) {
        if (const auto d = dataDe(valor)) {
            c.tipo = CelulaExcel::Tipo::Data;
            c.data = *d;
        }
        return c;
    }
    if (!valor.isEmpty()) {
        c.tipo = CelulaExcel::Tipo::Texto;
        c.texto = valor;
    }
    return c;
}

QString extensaoExcel()
{
    const QString e = configGeral ? configGeral->Busca_Valor_Referencia(QStringLiteral("rdExcel")).trimmed().toLower() : QString();
    return e.isEmpty() ? QStringLiteral("xlsx") : e;
}

bool nomeArquivoExcelValido(const QString& nome, const QString& extensao)
{
    const QString fim = QLatin1Char('.') + extensao;
    // Four characters cover a dot and three letters, five a dot and four: "vendas.xlsx" ends in
    // ".xlsx". The comparison is case-sensitive and extensaoExcel gives lower case, so
    // "vendas.XLSX" is refused.
    return nome.right(4) == fim || nome.right(5) == fim;
}

FileExcel::FileExcel()
    : mostraArquivo([](const QString& arquivo) { QDesktopServices::openUrl(QUrl::fromLocalFile(arquivo)); })
{
}

// Defined here because the header only declares Workbook, and unique_ptr needs the whole type to
// delete it.
FileExcel::~FileExcel() = default;

void FileExcel::File_Excel(const QString& modo, const QStringList& lista)
{
    const QString m = modo.toUpper();
    if (m == QLatin1String("ABRE"))
        abre();
    else if (m == QLatin1String("GRAVA"))
        grava(lista);
    else if (m == QLatin1String("FECHA"))
        fecha();
}

void FileExcel::File_Excel(const QString& modo, const QStringList& lista, int quantidade)
{
    // `quantidade` counts elements, not pairs: 4 gives two cells. A negative count is raised to 0
    // because mid() takes a negative length as "up to the end".
    File_Excel(modo, lista.mid(0, std::max(0, quantidade)));
}

void FileExcel::abre()
{
    // Any sheet still open is let go before the dialog, so each early return below leaves the
    // export closed.
    m_pasta.reset();
    const QString e = extensaoExcel();
    m_arquivo = vk::core::escolheArquivoSalvar(QStringLiteral("Salvar para Microsoft Excel"), QStringLiteral("C:\\"),
                                               QStringLiteral("Microsoft Excel|*.") + e);
    if (m_arquivo.trimmed().isEmpty()) {
        mensagem(QStringLiteral("Por favor informe um nome para o arquivo."));
        return;
    }
    if (!nomeArquivoExcelValido(m_arquivo, e)) {
        mensagem(QStringLiteral("O nome do arquivo ") + m_arquivo + QStringLiteral(" é inválido."));
        return;
    }
    // The save dialog does not ask about replacing, so the question is asked here. A "no" ends
    // without a message.
    if (QFileInfo::exists(m_arquivo) &&
        !ConfirmaSimNao(QStringLiteral("O arquivo ") + m_arquivo + QStringLiteral(" já existe. Deseja substítuílo?")))
        return;
    m_pasta = std::make_unique<vk::sheet::Workbook>(arquivoParcial(m_arquivo));
    if (!m_pasta->isOpen()) {
        m_pasta.reset();
        throw std::runtime_error(("Não foi possível criar a planilha " + m_arquivo).toStdString());
    }
    // Rows count from 1: grava adds one before writing.
    m_linha = 0;
}

void FileExcel::grava(const QStringList& lista)
{
    if (!m_pasta)
        return;
    ++m_linha;
    // A last value without its type is ignored. The column comes from the position (i = 0, 2, 4
    // gives 1, 2, 3), so an empty cell still takes up its column.
    for (int i = 0; i + 1 < lista.size(); i += 2) {
        const int coluna = i / 2 + 1;
        const CelulaExcel c = converteCelulaExcel(lista[i], lista[i + 1]);
        switch (c.tipo) {
        case CelulaExcel::Tipo::Numero: m_pasta->writeNumber(m_linha, coluna, c.numero); break;
        case CelulaExcel::Tipo::Data: m_pasta->writeDate(m_linha, coluna, c.data); break;
        case CelulaExcel::Tipo::Texto: m_pasta->writeText(m_linha, coluna, c.texto); break;
        case CelulaExcel::Tipo::Vazia: break;
        }
    }
}

void FileExcel::descarta()
{
    if (!m_pasta)
        return;
    // The workbook is closed before its file is removed, and the outcome of closing does not
    // matter because the file is dropped either way.
    QString erro;
    (void)m_pasta->close(&erro);
    m_pasta.reset();
    QFile::remove(arquivoParcial(m_arquivo));
}

void FileExcel::fecha()
{
    if (!m_pasta)
        return;
    QString erro;
    bool gravou = m_pasta->close(&erro);
    m_pasta.reset();
    // std::rename replaces an existing file on POSIX systems, where QFile::rename would refuse.
    // The earlier file is therefore untouched until the new one is complete. errno is read at
    // once, before another call can change it.
    if (gravou && std::rename(QFile::encodeName(arquivoParcial(m_arquivo)).constData(), QFile::encodeName(m_arquivo).constData()) != 0) {
        gravou = false;
        erro = QString::fromLocal8Bit(std::strerror(errno));
    }
    // After a successful rename there is nothing left under this name; after a failure this clears
    // the remains.
    QFile::remove(arquivoParcial(m_arquivo));
    // A file that was not written is never reported as generated.
    if (!gravou)
        throw std::runtime_error(("Não foi possível gravar a planilha " + m_arquivo + ": " + erro).toStdString());
    if (mostraArquivo)
        mostraArquivo(m_arquivo);
    mensagem(QStringLiteral("Arquivo Gerado com Sucesso.\r\n") + m_arquivo);
}
