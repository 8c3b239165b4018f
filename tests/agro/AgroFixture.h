#pragma once
// The agronomic prescriptions on the test's databases: the business library and its dress, the
// prescription reference lists of the test's own (the installation's content of most of them is
// still open), products marked as agrochemicals, their prescription data, technicians and
// stored invoices.
#include "tests/core/FuncoesFixture.h"

#include <data/ConfigGeral.h>
#include <data/dtmAplicativo.h>

#include <QCoreApplication>
#include <QDate>

namespace vk::test {

class AgroFixture : public FuncoesFixture {
protected:
    void SetUp() override
    {
        FuncoesFixture::SetUp();
        if (HasFatalFailure()) return;
        uteis->pastaPrograma = QCoreApplication::applicationDirPath() + QLatin1Char('/');
    }
    void memo(const char* chave, const char* texto)
    {
        configGeral->Grava_Valor_ReferenciaMemo(QLatin1String(chave), QString::fromUtf8(texto));
        ASSERT_TRUE(aplicativo->dtmCommit());
    }
    // Units: 195 ha (area), 101 kg and 102 litro (sale), 213 g (packing); cultures 10 and 20;
    // diagnoses 5 and 6; street types 1 and 2; MAPA codes 08506 and 1234.
    void listas()
    {
        memo("memoUnidade", "195;ha\r\n101;kg\r\n102;litro\r\n213;g");
        memo("memoCultura", "10;Soja\r\n20;Milho");
        memo("MemoDiagnostic1", "5;Ferrugem;Ferrugem asiatica\r\n6;Lagarta;Lagarta do cartucho");
        memo("memoLogradouro", "1;Estrada\r\n2;Linha");
        memo("memoProdutoMapa", "Herbicida X;08506\r\nFungicida Y;1234");
    }
    void config(int nroItens, int ini, int fin, int atual, const QString& serie = QStringLiteral("TRT-77"))
    {
        sql(QStringLiteral("DELETE FROM CONFIGRECEITA"));
        sql(QStringLiteral("INSERT INTO CONFIGRECEITA (NRO_ITENS, ART_INI, ART_FIN, ART_ATUAL, SERIE_ART, MODELO_REC) VALUES (:i, :a, :f, :c, :s, '01')"),
            {{QStringLiteral("i"), nroItens}, {QStringLiteral("a"), ini}, {QStringLiteral("f"), fin}, {QStringLiteral("c"), atual},
             {QStringLiteral("s"), serie}});
        ASSERT_TRUE(aplicativo->dtmCommit());
    }
    void agrotoxico(int codigo, const QString& nome, double estoque)
    {
        produto(codigo, estoque);
        sql(QStringLiteral("UPDATE MERCADORIAS SET NOM_MER = :n, CAD_RECEITA = 'T' WHERE COD_RED = :c"),
            {{QStringLiteral("n"), nome}, {QStringLiteral("c"), codigo}});
        ASSERT_TRUE(aplicativo->dtmCommit());
    }
    void receituario(int codigo, const QString& dose, const QString& mapa = QStringLiteral("08506"), int diag = 5, int cult = 10,
                     int uniA = 195, int uniV = 101)
    {
        sql(QStringLiteral("INSERT INTO RECEITUARIO (COD_MER, NOM_MER, QTD_P_HEC, COD_PRO_MAPA, COD_DIAG, COD_CULT, COD_UNI_A, COD_UNI_V, "
                           "CULTURA) VALUES (:c, (SELECT NOM_MER FROM MERCADORIAS WHERE COD_RED = :c), :d, :m, :dg, :ct, :a, :v, 'SOJA')"),
            {{QStringLiteral("c"), codigo}, {QStringLiteral("d"), dose}, {QStringLiteral("m"), mapa}, {QStringLiteral("dg"), diag},
             {QStringLiteral("ct"), cult}, {QStringLiteral("a"), uniA}, {QStringLiteral("v"), uniV}});
        ASSERT_TRUE(aplicativo->dtmCommit());
    }
    void tecnico(int codigo, const QString& nome)
    {
        sql(QStringLiteral("INSERT INTO TECNICOAGRICOLA (COD_TEC, NOM_TEC, TIP_PROF) VALUES (:c, :n, 'E')"),
            {{QStringLiteral("c"), codigo}, {QStringLiteral("n"), nome}});
        ASSERT_TRUE(aplicativo->dtmCommit());
    }
    // A stored invoice: sale number, invoice number (0: not issued yet), customer and items
    // (product, quantity).
    void nota(int nroVen, int nroNota, int codCli, const QString& cliente, const QList<QPair<int, QString>>& itens)
    {
        sql(QStringLiteral("INSERT INTO NOTA_FISCAL (NRO_VEN, NRO_NOTA, COD_CLI, INTEGRADOR, DATA_EMI) VALUES (:v, :n, :c, 1, :d)"),
            {{QStringLiteral("v"), nroVen}, {QStringLiteral("n"), nroNota}, {QStringLiteral("c"), codCli},
             {QStringLiteral("d"), QDate(2026, 12, 10)}});
        sql(QStringLiteral("INSERT INTO OBSCORPONOTA (NRO_VEN, NRO_NOTA, COD_CLI, NOM_CLI) VALUES (:v, :v, :c, :nome)"),
            {{QStringLiteral("v"), nroVen}, {QStringLiteral("c"), codCli}, {QStringLiteral("nome"), cliente}});
        int control = 1;
        for (const auto& [codigo, qtd] : itens)
            sql(QStringLiteral("INSERT INTO ITENS_NOTA (NRO_VEN, INTEGRADOR, CONTROL, COD_MER, QTD_MER, SUB_TOT) VALUES (:v, 1, :k, :m, :q, 10)"),
                {{QStringLiteral("v"), nroVen}, {QStringLiteral("k"), control++}, {QStringLiteral("m"), codigo}, {QStringLiteral("q"), qtd}});
        ASSERT_TRUE(aplicativo->dtmCommit());
    }
};

} // namespace vk::test
