#pragma once
// "Livro registro de inventário de agrotóxicos": the agrochemical book for a period in four
// models (inventory models 1 and 2, the totals for checking, the SIG@ upload model that writes
// the temporary book file), the book's opening and closing terms, and "Mais 1 Semana" (the SIG@
// model saved without asking, then the period moved a week on).
#include "agro/ImpressaoLivro.h"

#include <data/Contexto.h>

#include <QDialog>

#include <functional>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QToolButton;
class TfrmRdp;

class TMrgInventarioAgrcotoxicos : public QDialog {
    Q_OBJECT
public:
    TMrgInventarioAgrcotoxicos(const Contexto& ctx, TfrmRdp& rdp, QWidget* parent = nullptr);

    void FormActivate();
    void btnImprimirClick();
    void btnTermoClick();
    void btnMaisSemanaClick();
    void btnCancelarClick() { m_cancelar = true; }

    // The book export run by "Mais 1 Semana" once the temporary file is saved (tests answer it);
    // unset: the SIG@ upload window's book tab and its export.
    static inline std::function<void(const Contexto&, QWidget*)> exportaLivroSiga;
    // Runs the terms window (tests answer it); unset: shown modally.
    std::function<void(QDialog&)> rodaTermo;
    // The temporary book file as this machine names it.
    static QString arquivoTemporario();

    QCheckBox *chkNome, *chkCodigo, *chkUmPorPagina, *chkSomenteMovimento;
    QLineEdit *edtNome, *edtCodIni, *edtCodFin, *edtPaginaInicial;
    QDateEdit *dtInicio, *dtFim, *dtEmissao;
    QRadioButton *rdOrdemCodigo, *rdOrdemNome;
    QComboBox* cmbModelo;
    QToolButton *btnVoltar, *btnImprimir, *btnTermo, *btnMaisSemana;
    QPushButton* btnCancelar;
    QProgressBar* progresso;

protected:
    void showEvent(QShowEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void reject() override;

private:
    // The typed boxes read; false (the user told) when one is refused.
    bool leOpcoes(vk::agro::OpcoesLivro& o);
    Contexto m_ctx;
    TfrmRdp& m_rdp;
    bool m_primeiraAtivacao = true;
    bool m_gravaAutomatico = false;
    bool m_cancelar = false;
    bool m_rodando = false;
};
