#pragma once
// The one-value adjustment dialog of the purchases. AjustaPainel(key) prepares it for one use;
// the caller sets the starting values, shows it modally and reads it after result 1 (Confirmar).
// Built now for the recipient's manifestation on a supplier's NF-e ("CIENCIA_XML_EDIT" for a
// stored note, its values read-only; "CIENCIA_XML_NEW" for a note not stored yet, typed, taken
// from the supplier search or read from the NF-e XML file).
#include <data/Contexto.h>

#include <QDialog>
#include <functional>

class QButtonGroup;
class QFrame;
class QLineEdit;
class QRadioButton;
class QToolButton;

class TFrmCompras_V2_Lancar_Xml_Ajustes : public QDialog {
    Q_OBJECT
public:
    explicit TFrmCompras_V2_Lancar_Xml_Ajustes(const Contexto& ctx, QWidget* parent = nullptr);
    ~TFrmCompras_V2_Lancar_Xml_Ajustes() override;

    void AjustaPainel(const QString& chave);
    void btnOkClick();
    void btnCancelClick();
    void btnxmlClick();
    void btnBuscaForClick();

    // The chosen manifestation (0 to 3) and its choice.
    int ciencia() const;
    void setCiencia(int i);

    // The XML file chosen for btnxml (a file dialog; tests replace it). Empty: none chosen.
    std::function<QString()> escolheArquivo;

    QFrame *pnlTolBarTitulo, *tolBar, *PnlCiencia_operacao;
    QToolButton *btnSair, *btnOk, *btnCancel, *btnxml, *btnBuscaFor;
    QLineEdit *edtFornecedor, *edtnota, *edtChave, *edtDatanota, *edtValorNota, *edtJustifica;
    QButtonGroup* edtCiencia;
    QRadioButton* cienciaItens[4];

protected:
    void showEvent(QShowEvent* e) override;

private:
    Contexto m_ctx;
    QFrame* m_base;
    QString m_chave;
    bool m_primeiraVez = true;
};
