#pragma once
// The window of the administrative TEF functions that both TEF forms are: a close button, the
// button that sends the administrative request (its receipt printed in the selector's number
// of copies), and a notice panel shown while that receipt prints. Showing the window resolves
// what its kind left pending.
#include <QDialog>
#include <QString>

class QPushButton;
class QTextEdit;
class QWidget;
class TLibFiscal;
class TfrmTEFSelect;

class JanelaAdmTef : public QDialog {
    Q_OBJECT
public:
    QPushButton* btnSair;
    QPushButton* btnADM;
    QWidget* pnlTef;
    QTextEdit* memoTef;
    void btnADMClick();

protected:
    JanelaAdmTef(const QString& nome, const QString& titulo, int topoAviso, TfrmTEFSelect& seletor, TLibFiscal& lib,
                 QWidget* parent);
    void showEvent(QShowEvent* evento) override;

    // The kind's own steps of the administrative request.
    virtual int gerenciadorAtivo() = 0;    // the ATV check: 0 answered
    virtual int pedidoAdministrativo() = 0; // the ADM request: 0 approved
    virtual bool semComprovante() const = 0;
    virtual QString mensagemOperador() const = 0; // 030-000 of the answer
    virtual void confirma() = 0;
    virtual void imprimeAdministrativo(int copias) = 0;
    virtual void verificaPendentes() = 0;

    TfrmTEFSelect& m_seletor;
    TLibFiscal& m_lib;
};
