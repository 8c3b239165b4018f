#pragma once
// "Configuração de carta de cobrançaa": the five letter texts of the receivables settings row
// (three collection letters, the birthday letter, the letter for customers reported to the SPC).
// "Salvar" keeps the five together in one operation; "Cancelar" puts back the texts as they are
// kept and touches no other pending work.
#include "JanelaReceber.h"

class QPlainTextEdit;
class QTabWidget;
class QToolButton;

class TfrmReceberCartas_v2 : public JanelaCaixa {
public:
    explicit TfrmReceberCartas_v2(const Contexto& ctx, QWidget* parent = nullptr);

    void btnEditarClick();
    void btnSalvarClick();
    void btnCancelarClick();

    QTabWidget* pgcCartas;
    QPlainTextEdit* memos[5];
    QToolButton *btnVoltar, *btnEditar, *btnSalvar, *btnCancelar;
    static const char* const kColunas[5];

protected:
    void FormActivate() override;

private:
    void Habilita_desabilita_painel(int estado);
    void carrega();
    Contexto m_ctx;
};
