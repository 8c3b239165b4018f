#pragma once
// "Indicadores": the management dashboard. Figures computed on the spot from the stored data
// (registers, sales of the month and the year, the stock valued three ways, service orders by
// status, receivables and payables by due date with their windows of 7 to 90 days, the cash
// position) and the charts of one year's sales, the month-end balances and the month's cash
// curve. Every figure is its own SELECT on the data modules' main connections; nothing is
// written. A figure that fails stops the refresh with its name; those computed before it stay.
#include <data/Contexto.h>

#include <core/rules/NfePendente.h>
#include <platform/db/Decimal.h>

#include <QDate>
#include <QDialog>
#include <QMap>

class QChartView;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QTabWidget;
class QToolButton;
class QWidget;
class TdtmAplicativo;
class TdtmCaixaVKQ;
class TdtmReceber;

namespace vk::relatorios::indicadores {

// The sums of one side (receivables or payables) the cash panel reads.
struct Somas {
    vk::Decimal total, emDia, atraso, maiorVencer, maiorVencido, parte; // parte: cheques or suppliers
    QMap<int, vk::Decimal> janelas;                                      // 7, 15, 30, 60, 90 days
};

// One year's month-by-month figures of the charts (index 0 is January).
struct Ano {
    int meses = 12;
    QList<vk::Decimal> cupons, notas, total, receber, pagar, movimento, saldo, naoOperacional;
};

// The running cash balance of a month, one point a day from 1 to 31.
QList<vk::Decimal> curvaDoMes(TdtmCaixaVKQ& caixa, int ano, int mes);
// `foraDasVendas`: the condition (on NOTA_FISCAL n) of the invoices that are no sale (NF-e
// never authorised, cancelled, denied or voided), left out of the invoices' bars.
Ano graficosDoAno(TdtmAplicativo& aplicativo, TdtmReceber& receber, TdtmCaixaVKQ& caixa, int ano, const QDate& hoje = QDate::currentDate(),
                  const QString& foraDasVendas = QStringLiteral("1 = 0"));

} // namespace vk::relatorios::indicadores

class TfrmInformativoVorlen : public QDialog {
    Q_OBJECT
public:
    TfrmInformativoVorlen(const Contexto& ctx, TdtmAplicativo& aplicativo, TdtmReceber& receber, TdtmCaixaVKQ& caixa, QWidget* parent = nullptr);
    ~TfrmInformativoVorlen() override;

    QToolButton* btnSair = nullptr;
    QToolButton* btnProcesso = nullptr;
    QToolButton* btnGrafico = nullptr;
    QFrame* PanCad = nullptr;
    QFrame* PanVendas = nullptr;
    QFrame* PanOS = nullptr;
    QFrame* PanReceber = nullptr;
    QFrame* PanPagar = nullptr;
    QFrame* PanFluxo = nullptr;

    QWidget* pnlGrafico = nullptr;
    QLineEdit* edtano = nullptr;
    QToolButton* btnAtualiza2 = nullptr;
    QTabWidget* PageControl1 = nullptr;
    QChartView* grafico = nullptr;
    QChartView* contas = nullptr;
    QChartView* CurvaMes = nullptr;
    QComboBox* edtMes = nullptr;

    // A value label by its name ("lblCR_Dia", "NMerc"...).
    QLabel* rotulo(const QString& nome) const;

    // Recomputes every figure in the binding order (the cash panel reads the sums of the two
    // before it); false when a figure failed (its name told to the user).
    bool btnProcessoClick();
    void btnGraficoClick();
    void btnAtualiza2Click();
    void ProcessaGrafico(int ano);
    void ProcessaGrafico2(int ano, int mes);

protected:
    void showEvent(QShowEvent* e) override;
    void changeEvent(QEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    void ProcessaCadastro();
    void ProcessaReceber();
    void ProcessaPagar();
    void ProcessaCaixa();
    void ProcessaOS();
    void ProcessaVendas();
    void Processaqtd();
    // The condition (on NOTA_FISCAL n) of the invoices that are no sale now.
    QString foraDasVendas() const;
    void mostraLado(const QString& prefixo, const vk::relatorios::indicadores::Somas& s, const QString& parte, const QString& resto);
    void montaGraficos();
    // The main connections the figures read, connected when they are not.
    void conecta();
    void falhou(const QString& figura);

    Contexto m_ctx;
    TdtmAplicativo& m_aplicativo;
    TdtmReceber& m_receber;
    TdtmCaixaVKQ& m_caixa;
    QMap<QString, QLabel*> m_rotulos;
    vk::relatorios::indicadores::Somas m_receberSomas, m_pagarSomas;
    // The invoices that are no sale now (NF-e never authorised, or without effect), read at
    // the start of each refresh: every figure sets the same ones apart.
    vk::vendas::NotasForaDasVendas m_fora;
    QString m_figura; // the figure being computed, named when it fails
    bool m_calculando = false;
};
