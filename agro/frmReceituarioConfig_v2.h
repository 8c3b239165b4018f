#pragma once
// "Configurações de receitas": the shop's prescription settings row (items per prescription,
// the number range and the next number, the registrations, the print model and its logo) and
// three general settings (the SIG@ folder, the two-diagnosis print, the ART / TRT word). Browse
// and edit modes; "Salvar" stores the row and the settings in one operation; nothing is
// validated (an empty range or a model "00" is stored as typed).
#include <data/Contexto.h>

#include <QDialog>
#include <functional>

class QCheckBox;
class QComboBox;
class QFrame;
class QLineEdit;
class QPlainTextEdit;
class QToolButton;

class TfrmReceituarioConfig_v2 : public QDialog {
    Q_OBJECT
public:
    explicit TfrmReceituarioConfig_v2(const Contexto& ctx, QWidget* parent = nullptr);

    void btnEditarClick();
    bool btnSalvarClick();
    void btnCancelarClick();
    void btnPathSigaClick();
    // 1 browse, 2 edit.
    int modo() const { return m_modo; }
    // The file dialog of the logo (tests answer it).
    std::function<QString(QWidget*)> escolheLogo;

    QFrame *pnlPrincipal, *pnlTolBarTitulo, *tolBar, *tolBar_de_baixo, *pnlDados;
    QToolButton *btnVoltar, *btnEditar, *btnSalvar, *btnCancelar, *btnPathSiga;
    QLineEdit *edtNroItens, *edtSerieArt, *edtArtIni, *edtArtFin, *edtArtAtual, *edtRegSaa, *edtSerieArt2, *edtLogo, *edtTextArtTrt;
    QComboBox* cmbModelo;
    QCheckBox* chkDoisDiagnosticos;
    QPlainTextEdit* edtPathSiga_rec;

protected:
    void showEvent(QShowEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    void carrega();
    void habilita(int modo);
    Contexto m_ctx;
    int m_modo = 1;
    bool m_primeiraAtivacao = true;
};
