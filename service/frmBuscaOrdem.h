#pragma once
// The list of service orders ("Busca ordem de serviço"): filters by status, customer and number,
// the status counters, the order's products, extra lines, services and instalments; it picks an
// order to load (taking its edit lock), deletes one, makes a sale package of one and prints one.
// What it decides lives in ListaOrdens, ExclusaoOrdem and PacoteOrdem; no SQL here.
#include "service/rules/ListaOrdens.h"

#include <data/Contexto.h>
#include <platform/db/MemTable.h>

#include <QDialog>

class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
namespace vk::ui {
class DataGrid;
class DBSearchEdit;
}

class TFrmBuscaOrdem : public QDialog {
    Q_OBJECT
public:
    explicit TFrmBuscaOrdem(const Contexto& ctx, QWidget* parent = nullptr);

    // Set by the callers, read back.
    bool ModoExclusao = false;
    QString ModeloOS = QStringLiteral("MECANICA");
    int NroOrdemEscolhida = 0;
    bool BloqueioProprio = false; // the calling screen holds the lock of the order it may delete
    int ClienteFixo = 0;          // the customer-products screen: only that customer's orders

    // A typed number (customer code, order number): 0 for anything that is not a positive
    // whole number that fits.
    static int numeroDigitado(const QString& texto);

    void btnLoadClick();
    void btnSairClick();
    void btnAtualizaClick();
    void btnPacoteClick();
    void btnPrintClick();
    void btnConfigClick();
    void abreLista();
    void atualizaContadores();

    vk::db::MemTable tblOrdens, tblItens, tblDiversos, tblServicos, tblParcelas;
    vk::os::FiltroLista filtro;
    vk::os::Contadores contadores;
    QFrame *pnlPrincipal, *tolBar;
    QPushButton *btnLoad, *btnPrint, *btnPacote, *btnConfig, *btnSair, *btnAtualiza;
    QRadioButton *chkTodas, *chkOrca, *chkAnda, *chkPronta, *chkFaturadas, *chkGarantia, *chkGarantiaPronta;
    QList<QRadioButton*> ordens; // list order and search order choices
    QCheckBox *chkCliente1, *chkClienteCod, *chkNumeroOs;
    QComboBox* edtCliente1;
    QLineEdit *edtCodcliente, *edtOrdem1, *edtOrdem2;
    QLabel *lblN1, *LBLN3, *LBLc1, *LBLC2, *LBLC3, *LBLC4, *LBLC5, *LBLC6;
    vk::ui::DBSearchEdit* schLocaliza;
    vk::ui::DataGrid *GradeServicos, *gradeItens, *gradeParcelas, *gradeDiversos, *gradeServicos;
    QTabWidget* pageDetalhe;

protected:
    void showEvent(QShowEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void montaTabelas();
    void carregaDetalhe();
    void aplicaColunas();
    void ordemEscolhida(int indice);
    int ordemAtual() const;
    Contexto m_ctx;
    bool m_primeiraVez = true;
    bool m_colunasAplicadas = false;
};
