#pragma once
// "Atualização de preços com os caixas": refreshes the ticked desks during the day. Mode 0 works
// on the desks of the first kind (product, customer and password text files), mode 1 on the
// newer-program desks (their update files), through integration/desks/rules.
#include "JanelaCaixas.h"

#include "integration/desks/rules/RegistroCaixas.h"

class QCheckBox;

class TFrmMerAtualizaPreco : public JanelaCaixas {
    Q_OBJECT
public:
    TFrmMerAtualizaPreco(const Contexto& ctx, int modo, QWidget* parent = nullptr);

    void btnAtualizaClick();
    int modo() const { return m_modo; }
    // Where the newer-program files are written before they are copied (the program's folder).
    QString pastaPrograma;

    QCheckBox* chkEnviaSemValor;

    static void Abre(const Contexto& ctx, int modo);

protected:
    void FormActivate() override;
    QString semCaixas() const override;

private:
    int m_modo;
    QList<vk::caixas::Caixa> m_caixas;
};
