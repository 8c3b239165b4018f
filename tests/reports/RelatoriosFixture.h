#pragma once
// The stock reports on the test's databases: products, their price and stock logs and their
// loss, transfer and production rows written as the stores write them, the text-report writer
// of the test, and the report connection connected as the menu item connects it.
#include "tests/core/FuncoesFixture.h"
#include "tests/support/PaginasRelatorio.h"

#include <core/frmRdp.h>
#include <data/dtmAplicativo.h>

namespace vk::test {

class RelatoriosFixture : public FuncoesFixture {
protected:
    void SetUp() override
    {
        FuncoesFixture::SetUp();
        if (HasFatalFailure())
            return;
        frmRdp = &rdp;
    }
    void TearDown() override
    {
        frmRdp = nullptr;
        FuncoesFixture::TearDown();
    }
    void produto(int codigo, const char* nome, const char* barras = "", const char* estoque = "0", const char* custo = "0",
                 const char* venda = "0", int fornecedor = 0, int departamento = 1, const char* subClasse = "")
    {
        sql(QStringLiteral("INSERT INTO MERCADORIAS (COD_RED, NOM_MER, COD_BAR, QTD_EST, VLR_CUS, VLR_VEN, COD_FOR, DEP_MER, SUB_CLASSE) "
                           "VALUES (:c, :n, :b, :e, :cu, :v, :f, :d, :s)"),
            {{QStringLiteral("c"), codigo},
             {QStringLiteral("n"), QString::fromUtf8(nome)},
             {QStringLiteral("b"), QLatin1String(barras)},
             {QStringLiteral("e"), QLatin1String(estoque)},
             {QStringLiteral("cu"), QLatin1String(custo)},
             {QStringLiteral("v"), QLatin1String(venda)},
             {QStringLiteral("f"), fornecedor},
             {QStringLiteral("d"), departamento},
             {QStringLiteral("s"), QLatin1String(subClasse)}});
    }
    void preco(int codigo, const QDate& d, const char* velho, const char* novo)
    {
        sql(QStringLiteral("INSERT INTO LOGPRECOS (COD_MER, DATA_ALT, VLR_VELHO, VLR_NOVO, USUARIO) VALUES (:c, :d, :v, :n, 'ADMIN')"),
            {{QStringLiteral("c"), codigo}, {QStringLiteral("d"), d}, {QStringLiteral("v"), QLatin1String(velho)}, {QStringLiteral("n"), QLatin1String(novo)}});
    }
    void movimento(int codigo, const QDate& d, const char* oper, const char* qtd, const char* historico = "Venda", const char* usuario = "ADMIN",
                   int documento = 0)
    {
        sql(QStringLiteral("INSERT INTO LOGESTOQUE (COD_MER, DATA_ALT, NRO_DOC, OPER, HIS_LOG, QTD_EST_LOG, USUARIO) "
                           "VALUES (:c, :d, :doc, :o, :h, :q, :u)"),
            {{QStringLiteral("c"), codigo},
             {QStringLiteral("d"), d},
             {QStringLiteral("doc"), documento},
             {QStringLiteral("o"), QLatin1String(oper)},
             {QStringLiteral("h"), QString::fromUtf8(historico)},
             {QStringLiteral("q"), QLatin1String(qtd)},
             {QStringLiteral("u"), QLatin1String(usuario)}});
    }
    void troca(const char* operacao, int documento, const QDate& d, int codigo, const char* qtd, const char* texto = "", int baixa = 0,
               int recebe = 0)
    {
        sql(QStringLiteral("INSERT INTO TROCAMERCADORIAS (OPERACAO, COD_TROCA, DATA_TROCA, COD_MER_DEV, QTD_MER_DEV, NOM_MER_ENT, "
                           "COD_MER_ENT, QTD_MER_ENT) VALUES (:o, :t, :d, :c, :q, :n, :b, :r)"),
            {{QStringLiteral("o"), QLatin1String(operacao)},
             {QStringLiteral("t"), documento},
             {QStringLiteral("d"), d},
             {QStringLiteral("c"), codigo},
             {QStringLiteral("q"), QLatin1String(qtd)},
             {QStringLiteral("n"), QString::fromUtf8(texto)},
             {QStringLiteral("b"), baixa},
             {QStringLiteral("r"), recebe}});
    }
    void grava() { ASSERT_TRUE(aplicativo->dtmCommit()); }
    // The report connection as the menu item leaves it: connected, its snapshot taken now.
    void conectaRelatorios()
    {
        aplicativo->dtmConectBancoMrg(false);
        aplicativo->dtmConectBancoMrg(true);
    }

    // The pages of the report a call prints, read from its preview (closed at once).
    template <class F>
    QList<QStringList> paginas(F&& f)
    {
        QList<QStringList> r;
        dialogs.inspect([&](QDialog&) { r = paginasDe(rdp); }).reject();
        f();
        EXPECT_EQ(dialogs.pending(), 0) << "no preview";
        return r;
    }

    TfrmRdp rdp;
};

} // namespace vk::test
