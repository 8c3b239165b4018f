#pragma once
// The desk closing's business services through the program's business library.
#include "integration/desks/rules/FechamentoCaixas.h"

class TfrmFuncoesAplicativo;

class BibliotecaCaixas : public vk::caixas::BibliotecaFechamento {
public:
    explicit BibliotecaCaixas(TfrmFuncoesAplicativo& funcoes) : m_funcoes(funcoes) {}
    QString codEmpresa() override;
    void baixaMercadoria(int produto, const QDate& data, const vk::Decimal& quantidade, int cupom,
                         const vk::caixas::MovimentoEstoque* estoque) override;
    bool movimentoPorCupom() override;
    std::shared_ptr<void> loteDoCupom(const QList<int>& produtos) override;
    bool lancaCaixaGeral(Operacao& op, const QString& conta, const QString& historico, const vk::Decimal& valor, const QDate& data,
                         int contaDinheiro) override;

private:
    TfrmFuncoesAplicativo& m_funcoes;
};
