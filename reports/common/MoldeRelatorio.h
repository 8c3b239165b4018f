#pragma once
// The frame every report is printed through: the text report opened with its width (66 lines,
// six a inch), the page header and the title block from line 6 repeated on each page, the page
// check (a step of n lines goes to the next page when the line passes 63 - n), lines built in
// the report's buffer ("E" from the column, "D" ending at it, "C" centred), rules as wide as the
// report, and in the spreadsheet mode the same walk sending rows to the sheet, the text report
// built and dropped. A run can be cancelled at any progress step: nothing is left behind.
#include <platform/db/Decimal.h>
#include <platform/ui/NumberFormat.h>
#include <platform/ui/StepPacer.h>

#include <QDate>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <stdexcept>
#include <tuple>

class FileExcel;
class QProgressBar;
class TdtmAplicativo;
class TfrmRdp;

namespace vk::relatorios {

// The user's number separators; while a frame is open, those read when it was made.
vk::ui::NumberFormat formatoNumeros();
// An amount as the reports print it: "#,##0.00" in the user's separators (1.234,50).
QString valor(const vk::Decimal& v);
// A number with `casas` decimals in the user's separators, its thousands grouped or not
// ("#,##0.000" 1.234,500; "#0.00" 1234,50). While a report runs the separators are read once.
QString decimais(const vk::Decimal& v, int casas, bool milhares = true);
// An amount as the sheet takes it: plain, decimal point.
QString valorPlanilha(const vk::Decimal& v);
// A quantity in its shortest form with the user's decimal separator (2,5; 12; 0,125).
QString curto(const vk::Decimal& v);
QString data(const QDate& d);
// An amount or rate typed in the user's separators ("1.234,50", "0,33") with at most `casas`
// decimals; nothing when it is no number.
std::optional<vk::Decimal> valorDigitado(const QString& texto, int casas = 2);

// Each run reads a fresh snapshot through the report connection (connected when it is not).
void novoRetrato(TdtmAplicativo& aplicativo);

// Thrown at a progress step once the run was asked to stop.
class RelatorioCancelado : public std::runtime_error {
public:
    RelatorioCancelado() : std::runtime_error("relatório cancelado") {}
};

// A running report: text report and, in the spreadsheet mode, the sheet.
class Molde {
public:
    Molde(TfrmRdp& r, FileExcel* excel, QProgressBar* progresso = nullptr);
    ~Molde();
    Molde(const Molde&) = delete;
    Molde& operator=(const Molde&) = delete;

    // Opens the text report (preview, 66 lines, the width), the sheet in the spreadsheet mode,
    // and prints the header with the title lines from line 6. False when the sheet was not
    // opened (the file choice cancelled, a name refused): the run stops, nothing is printed.
    bool abre(int largura, const QString& titulo, const QStringList& linhasTitulo, const QDate& hoje = QDate::currentDate());
    // A title line built on a blank buffer of the report's width.
    QString linhaTitulo(const QList<std::tuple<int, QString, QString>>& partes);
    // The title lines a report shows under its header: one heading line and the rule.
    QStringList blocoTitulo(const QList<std::tuple<int, QString, QString>>& titulos);

    void TestaEnd(int n);
    void em(int coluna, const QString& texto);
    void ate(int coluna, const QString& texto);
    void centro(int coluna, const QString& texto);
    void imprime();
    void imprimeNegrito();
    // The number of the page being composed.
    int pagina() const;
    void branco() { ++linha; }
    void regua();
    // A rule of `tamanho` dashes ending at `coluna`, printed at once.
    void reguaAte(int coluna, int tamanho);

    // Page-break options: in the sheet the title block is not repeated (its heading row went
    // once); a book prints a carried-forward line before the footer.
    bool repeteTituloNaPlanilha = true;
    // The three-line page header (RDPCabecalho_U) in place of the five-line one; the title
    // lines still start on line 6.
    bool cabecalhoCurto = false;
    std::function<void(Molde&)> linhaTransporte;
    // The number of the first page (a bound book goes on from its last page).
    int primeiraPagina = 1;

    bool planilha() const { return m_excel != nullptr; }
    void celula(const QString& valor, const QString& tipo);
    void texto(const QString& t) { celula(t, QStringLiteral("A")); }
    void numero(const vk::Decimal& v) { celula(valorPlanilha(v), QStringLiteral("N")); }
    void gravaLinha();

    // One step of the progress bar (wraps every 500); the bar is drawn and the window's events
    // handled at most every 50 ms, and a run asked to stop throws RelatorioCancelado here.
    void passo();
    // The run's stop request, set by the window (Escape, "Voltar") and read at each step.
    const bool* cancelar = nullptr;
    // Set when the preview was shown (a classic window sets its defaults again after it).
    bool* previaMostrada = nullptr;

    // Ends the run: footer; on paper the preview, in the sheet the file saved and shown and the
    // text report dropped.
    void fecha();

    int linha = 0;
    int largura = 135;

private:
    TfrmRdp& r;
    FileExcel* m_excel;
    QProgressBar* m_progresso;
    int m_passos = 0;
    vk::ui::StepPacer m_ritmo;
    QStringList m_linhaPlanilha;
    QString m_titulo;
    // Title lines past the five the text report keeps: printed here under the others.
    QStringList m_titulosExtras;
    void imprimeTitulosExtras();
    bool m_aberto = false;
    bool m_semTitulos = false;
    bool m_fixouFormato = false;
};

} // namespace vk::relatorios
