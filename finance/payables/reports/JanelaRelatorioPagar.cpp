/*
 * Builds the row of payee-kind radio buttons shared by the payables report forms, hands each
 * button back through its reference parameter and returns the group box, so a form can place or
 * filter on the whole choice at once.
 */
#include "JanelaRelatorioPagar.h"

#include <QGroupBox>
#include <QRadioButton>

QGroupBox* JanelaRelatorioPagar::tiposCadastro(QWidget* pai, QRadioButton*& rdVen, QRadioButton*& rdFun,
                                               QRadioButton*& rdFor, QRadioButton*& rdTra, QRadioButton*& rdGerais)
{
    rdVen = opcao(pai, "rdVen", QStringLiteral("Vendedor"));
    rdFun = opcao(pai, "rdFun", QString::fromUtf8("Funcionário"));
    rdFor = opcao(pai, "rdFor", QStringLiteral("Fornecedor"));
    rdTra = opcao(pai, "rdTra", QStringLiteral("Transportador"));
    rdGerais = opcao(pai, "rdGerais", QStringLiteral("Contas diversas"));
    auto* g = grupoEmLinha(pai, {rdVen, rdFun, rdFor, rdTra, rdGerais});
    rdFor->setChecked(true);
    g->setObjectName(QStringLiteral("edtCadastro"));
    return g;
}
