#pragma once
// The receivables reports on the test's databases: customers, open and received instalments,
// credits and slips written into the receivables database, coupons and invoices into the main
// one, both report connections connected as the menu item connects them, and the pages of a
// report read back from its preview.
#include "tests/reports/RelatoriosFixture.h"

#include <reports/finance/RelatoriosReceber.h>

namespace vk::test {

class ReceberFixture : public RelatoriosFixture {
protected:
    void SetUp() override
    {
        RelatoriosFixture::SetUp();
        if (HasFatalFailure())
            return;
        receber->dtmConectBanco(true);
    }
    void cliente(int codigo, const QString& nome, const QVariantMap& extra = {})
    {
        QVariantMap p{{QStringLiteral("c"), codigo}, {QStringLiteral("n"), nome}};
        QString campos = QStringLiteral("CODIGO, NOME, ATIVO, TIPOCLI, CREDITO"), valores = QStringLiteral(":c, :n, 'A', 'F', '1'");
        for (auto i = extra.cbegin(); i != extra.cend(); ++i) {
            if (campos.contains(i.key())) {
                // ATIVO, TIPOCLI, CREDITO given: the default's place takes the value.
                const QStringList cs = campos.split(QStringLiteral(", "));
                QStringList vs = valores.split(QStringLiteral(", "));
                vs[cs.indexOf(i.key())] = QStringLiteral(":") + i.key();
                valores = vs.join(QStringLiteral(", "));
            } else {
                campos += QStringLiteral(", ") + i.key();
                valores += QStringLiteral(", :") + i.key();
            }
            p[i.key()] = i.value();
        }
        rec(QStringLiteral("INSERT INTO CLIENTES (") + campos + QStringLiteral(") VALUES (") + valores + QStringLiteral(")"), p);
    }
    struct Parcela {
        int cliente = 1;
        QString titulo = QStringLiteral("T1");
        int parcela = 1;
        QDate emissao{2024, 1, 2};
        QDate vencimento;
        QString saldo;
        QString taxa = QStringLiteral("0");
        QString tipo;
        int numero = 0;
        int caixa = 0;
        QString obs;
        QString valorTitulo = QStringLiteral("0");
        int totalParcelas = 1;
        int empresa = 1;
        QString parcelaValor;   // VLR_PAR; the balance when empty
    };
    void parcela(const Parcela& x)
    {
        rec(QStringLiteral("INSERT INTO CONTASARECEBER (COD_CLI, NRO_TIT, NRO_PAR, DATA_EMI, DATA_VEN, VLR_SALDO, VLR_PAR, TAX_JDIA, TIPO_OP, "
                           "NUMERO_OP, NUMERO_CX, OBS_TIT, VLR_TIT, TOT_PAR, COD_EMP) VALUES (:c, :t, :p, :e, :v, :s, :vp, :j, :tp, :n, :cx, :o, :vt, "
                           ":tot, :emp)"),
            {{QStringLiteral("c"), x.cliente},  {QStringLiteral("t"), x.titulo},    {QStringLiteral("p"), x.parcela},
             {QStringLiteral("e"), x.emissao},  {QStringLiteral("v"), x.vencimento}, {QStringLiteral("s"), x.saldo},
             {QStringLiteral("vp"), x.parcelaValor.isEmpty() ? x.saldo : x.parcelaValor},
             {QStringLiteral("j"), x.taxa},     {QStringLiteral("tp"), x.tipo},     {QStringLiteral("n"), x.numero},
             {QStringLiteral("cx"), x.caixa},   {QStringLiteral("o"), x.obs},       {QStringLiteral("vt"), x.valorTitulo},
             {QStringLiteral("tot"), x.totalParcelas}, {QStringLiteral("emp"), x.empresa}});
    }
    struct Recebida {
        int cliente = 1;
        QString titulo = QStringLiteral("T1");
        int parcela = 1;
        QDate emissao{2024, 1, 2};
        QDate pagamento;
        QString valorTitulo = QStringLiteral("0");
        QString pago = QStringLiteral("0");
        QString juroCalc = QStringLiteral("0");
        QString juro = QStringLiteral("0");
        QString desconto = QStringLiteral("0");
        QString creditoUsado = QStringLiteral("0");
        int empresa = 1;
        int totalParcelas = 1;
    };
    void recebida(const Recebida& x)
    {
        rec(QStringLiteral("INSERT INTO CONTASRECEBIDAS (COD_CLI, NRO_TIT, NRO_PAR, DATA_EMI, DATA_PAG, VLR_TIT, VLR_PAG, VLR_JURO_CALC, VLR_JURO, "
                           "VLR_DESC, VLR_CRE_UTIL, COD_EMP, TOT_PAR) VALUES (:c, :t, :p, :e, :d, :vt, :pg, :jc, :j, :ds, :cu, :emp, :tot)"),
            {{QStringLiteral("c"), x.cliente},    {QStringLiteral("t"), x.titulo},  {QStringLiteral("p"), x.parcela},
             {QStringLiteral("e"), x.emissao},    {QStringLiteral("d"), x.pagamento}, {QStringLiteral("vt"), x.valorTitulo},
             {QStringLiteral("pg"), x.pago},      {QStringLiteral("jc"), x.juroCalc}, {QStringLiteral("j"), x.juro},
             {QStringLiteral("ds"), x.desconto},  {QStringLiteral("cu"), x.creditoUsado}, {QStringLiteral("emp"), x.empresa},
             {QStringLiteral("tot"), x.totalParcelas}});
    }
    void credito(int cliente, const QDate& d, const char* valor, const char* obs = "CREDITO", const char* original = nullptr)
    {
        static int codigo = 0;
        rec(QStringLiteral("INSERT INTO CREDITOS (COD_CRE, COD_CLI, DATA_EMI, VALOR_CRE, OBS_CRE, VLR_ORIGINAL) VALUES (:k, :c, :d, :v, :o, :vo)"),
            {{QStringLiteral("k"), ++codigo},
             {QStringLiteral("c"), cliente},
             {QStringLiteral("d"), d},
             {QStringLiteral("v"), QLatin1String(valor)},
             {QStringLiteral("o"), QString::fromUtf8(obs)},
             {QStringLiteral("vo"), QLatin1String(original ? original : valor)}});
    }
    void gravaTudo()
    {
        ASSERT_TRUE(receber->dtmReceberCommit());
        ASSERT_TRUE(aplicativo->dtmCommit());
        receber->dtmConectBancoMrg(false);
        receber->dtmConectBancoMrg(true);
        conectaRelatorios();
    }
    vk::relatorios::receber::Leitura leituraReceber() { return {receber->dtbReceberMrg, &receber->ibtReceberMrg}; }
    vk::relatorios::receber::Leitura leituraAplicativo() { return {aplicativo->dtbAplicativoMrg, &aplicativo->ibtAplicativoMrg}; }

    // The pages of the report a call prints, read from its preview.
    template <class F>
    QList<QStringList> paginas(F&& f)
    {
        QList<QStringList> r;
        dialogs.inspect([&](QDialog&) { r = paginasDe(rdp); }).reject();
        f();
        EXPECT_EQ(dialogs.pending(), 0) << "no preview";
        return r;
    }
    // The detail lines of a page: from line 9 (after three title lines) to the footer.
    static QStringList corpo(const QStringList& pagina, int primeira = 8)
    {
        QStringList r = pagina.mid(primeira, 62 - primeira);
        while (!r.isEmpty() && r.last().isEmpty())
            r.removeLast();
        return r;
    }
    // Lines as one text, for readable differences.
    static std::string txt(const QStringList& l) { return l.join(QLatin1Char('\n')).toStdString(); }
    static QString regua(int largura = 135) { return QString(largura, QLatin1Char('-')); }
    // A text as the printed report shows it: the printer's text carries no accents.
    static QString s(const char* t)
    {
        QString r;
        for (QChar c : QString::fromUtf8(t).normalized(QString::NormalizationForm_D))
            if (c.category() != QChar::Mark_NonSpacing)
                r += c;
        return r;
    }
};

} // namespace vk::test
