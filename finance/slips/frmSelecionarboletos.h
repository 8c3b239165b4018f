#pragma once
// "Selecionar Carnês": the instalment list of a carnê print. The reprint filter fills it
// unmarked and shows it (the user marks and prints); a caller that has just stored a title or a
// sale fills it marked and calls btnImprimirClick directly. It prints the marked rows in the
// model of edtMod_CarneReceber: the graphic carnês (models 4, 8, 10, 12, 13, 16, 17, 18, 23, 24,
// 25, 28) and the duplicata mercantil (model 27) in a preview; the receipt-printer carnês
// (models 11, 20, 26) go to the port of edtPrtCrnSpooler (or this computer's in
// m_imp_pcs_Rec_Carne) as bytes, model 6 to the printer that route names, model 21 to the
// receipt roll; the pre-printed forms (14, 19, 22) through the text report.
#include <finance/slips/rules/Carnes.h>

#include <data/Contexto.h>
#include <platform/report/ReportDocument.h>

#include <QDialog>

#include <memory>

class QCheckBox;
class QLabel;
class QPushButton;
class QTableWidget;
class TfrmRdp;

class TfrmSelecionarboletos : public QDialog {
public:
    explicit TfrmSelecionarboletos(const Contexto& ctx, QWidget* parent = nullptr);
    ~TfrmSelecionarboletos() override;

    // The list as the caller fills it (the grid shows it, its marks included).
    void carrega(const QList<vk::carne::TituloCarne>& titulos);
    QList<vk::carne::TituloCarne> tblTitulos() const; // with the marks of the grid

    void SpeedButton1Click(); // mark all
    void SpeedButton2Click(); // unmark all
    void SpeedButton3Click(); // count
    // Prints the marked rows in the configured model; false when a port could not take them.
    bool btnImprimirClick();
    // The duplicatas mercantis of the rows given (model 27).
    vk::report::Document duplicatas(const QList<vk::carne::TituloCarne>& marcados) const;
    // The graphic carnê of the model (4, 8, 10, 12, 13, 16, 17, 18, 23, 24, 25 or 28) for the rows given.
    vk::report::Document carnes(int modelo, const QList<vk::carne::TituloCarne>& marcados) const;

    TfrmRdp* rdp = nullptr;   // the text report of models 14, 19, 21 and 22 (the program's by default)
    QString arquivoImpressao; // model 6 prints into this PDF file instead of the named printer when set

    QTableWidget* DBGrid1;
    QCheckBox* chkPrintEntrada;
    QLabel *lblAbertos, *lblPagos, *lblTotal;
    QPushButton *btnSair, *SpeedButton1, *SpeedButton2, *SpeedButton3, *btnImprimir;

private:
    void marcaTodos(bool marca);
    bool imprimeEmPorta(int modelo, const QList<vk::carne::TituloCarne>& marcados);
    bool imprimeSpooler(const QList<vk::carne::TituloCarne>& marcados);
    TfrmRdp& relatorio();
    QString rotaCarne() const; // the route of edtPrtCrnSpooler, before its first "^"
    vk::carne::LojaCarne loja() const;
    std::function<vk::carne::ClienteCarne(int)> leitorCliente() const;
    std::function<std::optional<vk::Decimal>(int, const QString&)> leitorEntrada() const;
    std::unique_ptr<TfrmRdp> m_rdpProprio;
    Contexto m_ctx;
    QList<vk::carne::TituloCarne> m_titulos;
};
