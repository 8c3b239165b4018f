#pragma once
// The spreadsheet export of the reports: "ABRE" asks for the file, "GRAVA" writes the next row
// from (value, type) pairs, "FECHA" saves the .xlsx file, opens it for the user and reports.
// The business-function library (TfrmFuncoesAplicativo::File_Excel) keeps one FileExcel and
// forwards to it. Numbers are written as numbers and dates as dates.
#include <QDate>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

namespace vk::sheet {
class Workbook;
}

// One cell of a row as its (value, type) pair converts.
struct CelulaExcel {
    enum class Tipo { Vazia, Numero, Data, Texto };
    Tipo tipo = Tipo::Vazia;
    double numero = 0;
    QDate data;
    QString texto;
};

// "N" a number (throws vk::core::ConversionError when it is none), "D" a date, anything else
// a text, except that a text of the form dd/mm/yyyy is a date.
CelulaExcel converteCelulaExcel(const QString& valor, const QString& tipo);
// The file extension: the setting rdExcel lower-cased, or "xlsx".
QString extensaoExcel();
// The name must end exactly with "." + extension.
bool nomeArquivoExcelValido(const QString& nome, const QString& extensao);

class FileExcel {
public:
    FileExcel();
    ~FileExcel();

    // Modes compared upper-case: "ABRE", "GRAVA", "FECHA". The sheet is written beside the
    // chosen name and takes its place only when saved whole, so a run that stops half-way
    // (descarta) leaves no file and an earlier file of that name intact.
    void File_Excel(const QString& modo, const QStringList& lista);
    // The same with the first `quantidade` elements of the list.
    void File_Excel(const QString& modo, const QStringList& lista, int quantidade);

    QString arquivo() const { return m_arquivo; }
    bool aberto() const { return bool(m_pasta); }
    // Drops the sheet being written: nothing is saved.
    void descarta();
    int linhaAtual() const { return m_linha; }

    // Shows the saved file to the user (the desktop's spreadsheet program); tests replace it.
    std::function<void(const QString& arquivo)> mostraArquivo;

private:
    void abre();
    void grava(const QStringList& lista);
    void fecha();

    QString m_arquivo;
    std::unique_ptr<vk::sheet::Workbook> m_pasta;
    int m_linha = 0;
};
