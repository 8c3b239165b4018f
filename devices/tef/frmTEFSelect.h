#pragma once
// The TEF kind selector: which kinds of TEF manager this workstation has switched on (its
// CONFIGTEF row, read by the main data module), the kind in use, the choice of a kind when
// several are on, the instalments of a Mercado Pago credit payment, the waiting notice shown
// while a manager works, and the two printer questions of the TEF receipts. It creates the
// form that serves each kind the first time that kind is found on; they live as long as it.
#include <data/Contexto.h>

#include <QDialog>
#include <QString>

#include <memory>

class QLabel;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QWidget;
class TLibFiscal;
class TfrmTEF;
class TfrmTEFSitef;

class TfrmTEFSelect : public QDialog {
    Q_OBJECT
public:
    TfrmTEFSelect(const Contexto& contexto, TLibFiscal& lib, QWidget* parent = nullptr);
    ~TfrmTEFSelect() override;

    // Builds the state from the switches of the main data module (again after the TEF
    // settings are loaded or saved).
    void FormCreate();
    // "SELECIONA_BANDEIRA", "MERCADO_PAGO" or "AGUARDAR_TEF" (the part before a ";"): the
    // caller then shows the window modally, except the waiting notice, shown here.
    void habilitaPainel(const QString& nome);
    // Hides the waiting notice.
    void escondeAguarde();
    // True for the printer models that print TEF receipts (1, 4 and the NFC-e printers, 23).
    bool ImpressoraHabilitada_TEF(int modelo);
    // The header of TEF receipts on an NFC-e printer: the NFC-e receipt's first line and its
    // CNPJ lines, from C:\DriveVKQ\Cab_Nfce.txt, then a rule of 48 hyphens; empty otherwise.
    QString Retorna_cabecalho_NFC_e(int modelo) const;
    // Opens the printer through the front end, model from the settings.
    int InitCom(const QString& porta);

    // The kind in use ("" when none is on), how many are on, the copies of an administrative
    // receipt, the printer port.
    QString TipoTEF;
    int QtdeTEF = 0;
    int NumViasCupom = 1;
    QString PortaImpressora;
    bool TefPaygoLigado = false, TefSitefLigado = false, TefMPLigado = false, TefPosLigado = false;
    bool ligado(const QString& tipo) const;

    TLibFiscal& libFiscal() const { return m_lib; }
    TfrmTEF* formTef() const { return m_tef.get(); }
    TfrmTEFSitef* formSitef() const { return m_sitef.get(); }

    QLabel* imgTopo;
    QWidget* pnlBotoes;
    QPushButton* btnOk;
    QWidget* pnlBandeira;
    QRadioButton* chkVisa;
    QRadioButton* chkTEF_MP;
    QRadioButton* chkSitef;
    QRadioButton* chkTef_Pos;
    QWidget* pnlMP;
    QSpinBox* edtParMP;
    QRadioButton* rdParLoja;
    QRadioButton* rdParComprador;
    QWidget* pnlAguarde;
    QLabel* lblAguarde;

    void done(int resultado) override;

protected:
    void keyPressEvent(QKeyEvent* evento) override;
    void closeEvent(QCloseEvent* evento) override;

private:
    void FormClose();
    void btnOkClick();
    Contexto m_ctx;
    TLibFiscal& m_lib;
    std::unique_ptr<TfrmTEF> m_tef;
    std::unique_ptr<TfrmTEFSitef> m_sitef;
};

extern TfrmTEFSelect* frmTEFSelect;

inline const char* const kMsgImpressoraSemTef = "A impressora selecionada não suporta Vendas com TEF...";
