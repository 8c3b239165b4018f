#pragma once
// "Abertura dos caixas": opens the ticked desks of the first kind for a new working day. The
// base folder's files are built once per window, in the first listed desk's base folder; each
// ticked desk then gets its settings tables and every file (integration/desks/rules).
#include "JanelaCaixas.h"

#include "integration/desks/rules/RegistroCaixas.h"

class TfrmMerAbreCaixa : public JanelaCaixas {
    Q_OBJECT
public:
    explicit TfrmMerAbreCaixa(const Contexto& ctx, QWidget* parent = nullptr);

    void btnAtualizaClick();
    bool baseGerada() const { return m_baseGerada; }
    const QList<vk::caixas::Caixa>& caixas() const { return m_caixas; }

    // The menu entry: the window, modal.
    static void Abre(const Contexto& ctx);

protected:
    void FormActivate() override;
    QString semCaixas() const override;

private:
    QList<vk::caixas::Caixa> m_caixas; // parallel to the list's lines
    bool m_baseGerada = false;
};
