#pragma once
// Service orders on the test's databases: the business library, two products with stock 100,
// a customer, and helpers that read stock and its log back.
#include <tests/support/BusinessFixture.h>
#include <tests/support/Fiacao.h>

#include <core/frmFuncoesAplicativo.h>
#include <core/ger_uteis.h>
#include <service/OrdemServico.h>

#include <QDate>

namespace vk::test {

class OrdemFixture : public BusinessFixture {
protected:
    void SetUp() override
    {
        BusinessFixture::SetUp();
        if (HasFatalFailure()) return;
        criaBiblioteca();
        if (bancosDoPai()) return; // a child works on its parent's rows
        for (int p : {1, 2}) produto(p, 100);
        cliente(7, QStringLiteral("JOAO DA SILVA"));
    }
    void TearDown() override
    {
        fechaBiblioteca();
        BusinessFixture::TearDown();
    }
    void fechaModulos() override
    {
        fechaBiblioteca();
        BusinessFixture::fechaModulos();
    }
    void reabreModulos() override
    {
        BusinessFixture::reabreModulos();
        criaBiblioteca();
    }
    void criaBiblioteca()
    {
        uteis = std::make_unique<Tger_uteis>(vk::test::contextoDaFiacao());
        ger_uteis = uteis.get();
        funcoes = std::make_unique<TfrmFuncoesAplicativo>(contexto());
        frmFuncoesAplicativo = funcoes.get();
    }
    void fechaBiblioteca()
    {
        frmFuncoesAplicativo = nullptr;
        funcoes.reset();
        ger_uteis = nullptr;
        uteis.reset();
    }
    void cliente(int codigo, const QString& nome)
    {
        receber->dtmConectBanco(true);
        rec(QStringLiteral("UPDATE OR INSERT INTO CLIENTES (CODIGO, NOME, ATIVO) VALUES (:c, :n, 'A') MATCHING (CODIGO)"),
            {{QStringLiteral("c"), codigo}, {QStringLiteral("n"), nome}});
        ASSERT_TRUE(receber->dtmReceberCommit());
    }

    // A new order of the customer with product lines (code, quantity, unit price).
    vk::os::Ordem novaOrdem(int numero, int status, QList<std::tuple<int, QString, QString>> linhas)
    {
        vk::os::Ordem o;
        o.codOrdem = numero;
        o.statusGravar = status;
        o.cab.codCli = 7;
        o.cab.nomeCliente = QStringLiteral("JOAO DA SILVA");
        o.cab.dataEntrada = QDate(2026, 12, 1);
        o.cab.descricao = QStringLiteral("REVISAO");
        o.pastaPrograma = folder();
        for (const auto& [p, q, u] : linhas) {
            vk::os::LinhaProduto l;
            l.codMer = p;
            l.quantidade = vk::Decimal::parse(q);
            l.unitario = vk::Decimal::parse(u);
            l.dataLan = QDate(2026, 12, 1);
            o.produtos << l;
        }
        return o;
    }
    vk::os::OrdemGravada grava(vk::os::Ordem& o) { return vk::os::GravaOrdem(contexto(), *funcoes, o); }

    // QTD_EST of a product, as stored ("97.000").
    QString estoque(int produto)
    {
        return valor(QStringLiteral("SELECT CAST(CAST(QTD_EST AS NUMERIC(15,3)) AS VARCHAR(24)) FROM MERCADORIAS WHERE COD_RED = :p"), {{QStringLiteral("p"), produto}})
            .toString();
    }
    // The stock log of a product: "oper quantity text", oldest first.
    QStringList logEstoque(int produto)
    {
        return linhas(QStringLiteral("SELECT OPER, CAST(QTD_EST_LOG AS VARCHAR(24)), HIS_LOG FROM LOGESTOQUE WHERE COD_MER = %1 ORDER BY RDB$DB_KEY").arg(produto));
    }
    // 100 plus what the log says came in, less what it says went out: the stock the log stands for.
    QString estoquePeloLog(int produto)
    {
        return valor(QStringLiteral("SELECT CAST(CAST(100 + COALESCE(SUM(CASE WHEN OPER = '+' THEN QTD_EST_LOG ELSE -QTD_EST_LOG END), 0) AS NUMERIC(15,3)) AS VARCHAR(24)) "
                                    "FROM LOGESTOQUE WHERE COD_MER = :p"),
                     {{QStringLiteral("p"), produto}})
            .toString();
    }
    int conta(const QString& tabela, const QString& onde = QStringLiteral("1 = 1"))
    {
        return valor(QStringLiteral("SELECT COUNT(*) FROM ") + tabela + QStringLiteral(" WHERE ") + onde).toInt();
    }

    std::unique_ptr<Tger_uteis> uteis;
    std::unique_ptr<TfrmFuncoesAplicativo> funcoes;
};

} // namespace vk::test
