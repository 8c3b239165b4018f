#pragma once
// "Digitar ítem da nota ": the single item of an ICMS-credit invoice, with its credit of ICMS or
// of IPI. The entry form reads the fields on OK ("Confirma"); "Cancela" and "Fechar a Janela"
// give Cancel. The product fields search only when left with Enter.
#include <data/Contexto.h>
#include <platform/db/Decimal.h>
#include <platform/ui/NumberFormat.h>

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;

class TfrmDig_Item : public QDialog {
    Q_OBJECT
public:
    explicit TfrmDig_Item(const Contexto& ctx, QWidget* parent = nullptr);

    // What the entry form reads.
    struct Credito {
        int codigo = 0;
        QString nome;
        vk::Decimal quantidade, unitario, subtotal;
        bool totaliza = false;
        int finalidade = 1;
        bool ipi = false; // the "Crédito de IPI" page was the one chosen
        vk::Decimal pIcms, vlrIcms, baseIcms, pIcmsSt, baseIcmsSt, mva, vlrIcmsSt;
        QString cst;
        vk::Decimal pIpi, vlrIpi;
    };
    // The typed fields; false (with the message shown) when a number cannot be read.
    bool leCampos(Credito& c) const;

    void edtCodBarrasExit();
    void edtReferenciaExit();
    void edtCodReduzidoExit();
    void btnPesquisaProdutoClick();
    void edtSubTotEnter();
    void escolheProduto(int codigo);

    QLineEdit *edtCodBarras, *edtReferencia, *edtCodReduzido, *edtQtd, *edtVlrUni, *edtSubTot, *edtSerie;
    QLabel* lblNome;
    QCheckBox* chkTotaliza;
    QComboBox *cbFinalidade, *cbCst;
    QTabWidget* pgcCredito;
    QLineEdit *edtPIcms, *edtVlrIcms, *edtBaseIcms, *edtPIcmsSt, *edtBaseIcmsSt, *edtMva, *edtVlrIcmsSt, *edtPIpi, *edtVlrIpi;
    QPushButton *btnPesquisaProduto, *btnConfirma, *btnCancela, *btnFechar;

protected:
    bool eventFilter(QObject* obj, QEvent* ev) override;

private:
    int m_codigo = 0;
    Contexto m_ctx;
    vk::ui::NumberFormat m_formato;
};
