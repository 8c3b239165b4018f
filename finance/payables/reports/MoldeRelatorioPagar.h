#pragma once
// The frame every payables report is printed through: the text report opened with its width,
// the page header and title lines repeated on each page (RDPTitulo), the page-end rule (a step
// of n lines goes to the next page when the line passes 63 - n), lines built in the report's
// buffer ("E" from the column, "D" ending at it), rules and blank lines, the sheet rows of the
// spreadsheet mode (the same run, the text report built and dropped), the chart-of-accounts
// match of a PLANO_CONTA text and the typed filters checked before anything runs.
#include <platform/db/Decimal.h>

#include <QDate>
#include <QString>
#include <QVariantMap>
#include <QStringList>

#include <array>
#include <optional>

class FileExcel;
class QProgressBar;
class TdtmAplicativo;
class TfrmRdp;

namespace vk::pagar::relatorio {

// An amount as the reports print it: "#,##0.00" in the user's separators (1.234,50).
QString valor(const vk::Decimal& v);
// An amount as the sheet takes it: plain, decimal point.
QString valorPlanilha(const vk::Decimal& v);
QString data(const QDate& d);

// The six levels of a PLANO_CONTA text ("1.2" is 1, 2, 0, 0, 0, 0; empty is all 0). Throws
// vk::core::ConversionError when a part is not a whole number.
std::array<int, 6> niveisPlano(const QString& planoConta);

// A competence typed "MM/AAAA"; nothing when it is not a month of a year.
struct Competencia {
    int mes = 0;
    int ano = 0;
};
std::optional<Competencia> competencia(const QString& texto);
// A date typed dd/mm/aaaa; nothing when it is none.
std::optional<QDate> dataDigitada(const QString& texto);
// An amount typed in the user's form (17,50 or 1.234,50); nothing when it is none.
std::optional<vk::Decimal> valorDigitado(const QString& texto);

// The kind of payee ("Tipo de cadastro").
enum class Cadastro { Vendedor, Funcionario, Fornecedor, Transportador, Diversas };
// The condition on the payee register, with the register's alias ("" or "cd.").
QString condicaoCadastro(Cadastro c, const QString& alias);
// The payees a report walks (code, name, origin, phones), filtered by code, name and city
// prefixes and kind, ordered by code or by name; the values go into `params`.
QString selecaoContas(const std::optional<int>& codigo, const std::optional<QString>& nome, const std::optional<QString>& cidade,
                      const std::optional<Cadastro>& cadastro, bool ordemCodigo, QVariantMap& params);
// The condition on the parcel's kind of title (alias C).
QString condicaoTipoTitulo(Cadastro c);

// "R" when the boleto was received, "NR" otherwise.
QString marcaBoleto(const QString& bolRec);

// Each run reads a fresh snapshot through the report connection (connected when it is not).
void novoRetrato(TdtmAplicativo& aplicativo);

// A running report: text report and, in the spreadsheet mode, the sheet.
class Molde {
public:
    Molde(TfrmRdp& r, FileExcel* excel, QProgressBar* progresso = nullptr);
    ~Molde();

    // Opens the text report (preview, 66 lines, the width), the sheet in the spreadsheet mode,
    // and prints the header with the title lines from line 6.
    void abre(int largura, const QString& titulo, const QStringList& linhasTitulo, const QDate& hoje = QDate::currentDate());
    // A title line built on a blank buffer of the report's width.
    QString linhaTitulo(const QList<std::tuple<int, QString, QString>>& partes);

    void TestaEnd(int n);
    void em(int coluna, const QString& texto);
    void ate(int coluna, const QString& texto);
    void imprime();
    void branco() { ++linha; }
    void regua();

    bool planilha() const { return m_excel != nullptr; }
    void celula(const QString& valor, const QString& tipo);
    void texto(const QString& t) { celula(t, QStringLiteral("A")); }
    void numero(const vk::Decimal& v) { celula(valorPlanilha(v), QStringLiteral("N")); }
    void gravaLinha();

    // One step of the progress bar (wraps every 500).
    void passo();

    // Ends the run: footer; on paper the preview, in the sheet the file saved and shown and the
    // text report dropped.
    void fecha();

    int linha = 0;
    int largura = 135;

private:
    TfrmRdp& r;
    FileExcel* m_excel;
    QProgressBar* m_progresso;
    QStringList m_linhaPlanilha;
    bool m_aberto = false;
};

} // namespace vk::pagar::relatorio
