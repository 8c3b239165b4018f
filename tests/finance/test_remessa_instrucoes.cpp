// Changes the bank must get for slips it registered: an instalment's due date changed on the
// title, a title renegotiated (its instalments taken away and new ones made) and an instalment
// deleted. The next remittance carries each as the layout's instruction (movement 06 with the
// new due date, 02 the write-off), read at the positions of Bradesco's public CNAB 400 layout
// and FEBRABAN's CNAB 240 (Sicoob's segment P); a renegotiated instalment's new slip goes as a
// new entry under its own nosso número, never the old one again; each instruction goes once.
#include "RemessaBancosFixture.h"

#include <data/dtmReceber.h>
#include <finance/receivables/RecebimentoRegras.h>
#include <finance/receivables/TitulosManuais.h>

using namespace vk::test;
using namespace vk::test::remessa;
using namespace vk::boletos;
using vk::literals::operator""_dec;

namespace {

class RemessaInstrucoesTest : public RemessaBancosTest {
protected:
    // An open instalment of the customer of the slip `chave` would have (40 + chave); answers its key.
    int parcela(const QString& titulo, int numero, int cliente)
    {
        receber->INSERTCONTA(cliente, 3, numero, 2, QStringLiteral("F"), titulo, QStringLiteral("obs"), QStringLiteral("ANA"), QDate(2026, 12, 1),
                             QDate(2027, 1, 10), 100.00_dec, 200.00_dec, 0_dec, 0_dec, QStringLiteral("NF"), QStringLiteral("7"),
                             QStringLiteral("0"), QStringLiteral("1"), QString());
        EXPECT_TRUE(receber->dtmReceberCommit());
        return rec(QStringLiteral("SELECT MAX(COD_BARRAS) FROM CONTASARECEBER")).toInt();
    }
    // The detail records of a written file (between its header and trailer) by the field the
    // layout names: occurrence, nosso número, due date.
    struct Detalhe {
        QString movimento, nossoNumero, vencimento;
    };
    QList<Detalhe> detalhes400(const Layout& lay, const QString& arquivo)
    {
        const auto campo = [&](const char* nome) {
            for (const CampoLayout& c : lay.at(QStringLiteral("segmento_1")))
                if (c.nome == QLatin1String(nome)) return c;
            ADD_FAILURE() << "no field " << nome;
            return CampoLayout{};
        };
        const CampoLayout oc = campo("identificacao_ocorrencia"), nn = campo("nosso_numero"), dv = campo("verificador_nosso_numero"),
                          ven = campo("vencimento");
        QList<Detalhe> r;
        const QStringList l = linhasDoArquivo(arquivo, 400);
        for (int i = 1; i + 1 < l.size(); ++i)
            r << Detalhe{l[i].mid(oc.inicio - 1, oc.largura()), l[i].mid(nn.inicio - 1, nn.largura() + dv.largura()),
                         l[i].mid(ven.inicio - 1, ven.largura())};
        return r;
    }
    void ajusteBradesco()
    {
        ajuste(QStringLiteral("1"), {{"BRD_ATIVO", QStringLiteral("SIM")},
                                     {"BRD_NOME", QStringLiteral("Calçados Bom Passo")},
                                     {"BRD_COD_EMP", QStringLiteral("00000000000004512345")},
                                     {"BRD_AG", QStringLiteral("1234")},
                                     {"BRD_CC", QStringLiteral("0012345")},
                                     {"BRD_CC_DV", QStringLiteral("6")},
                                     {"BRD_TIPO_CRT_SR", QStringLiteral("009")},
                                     {"BRD_DISTRIB", QStringLiteral("CLIENTE")},
                                     {"BRD_DAR", pasta.path()}});
    }
    // The next remittance of the wallet sent on `dia`: its file's path, or empty when there was
    // nothing to send (the message checked).
    QString envia(const QDate& dia)
    {
        int numero = 0;
        const ContextoBanco ctx = escolhe(Bradesco, QStringLiteral("1"), &numero, dia);
        const ResultadoRemessa r = ExportaRemessa(contexto(), ctx, numero, true, QDateTime(dia, QTime(9, 0)));
        if (!r.gravado) {
            EXPECT_EQ(r.mensagem, QStringLiteral("Não há boletos para enviar remessa"));
            return {};
        }
        return linhasEm(*receber, QStringLiteral("SELECT PATHARQDESTINO FROM EXPORTACAO WHERE CHAVECONTACORRENTE = ") +
                                      QString::number(ctx.Chave_Remessa))
            .value(0);
    }
};

} // namespace

TEST_F(RemessaInstrucoesTest, DueDateChangeAndRenegotiationGoAsInstructionsOnce)
{
    ajusteBradesco();
    const Layout layout = leLayout(QStringLiteral("bradesco-cnab400/cobranca.yml"));
    ASSERT_FALSE(layout.empty());
    // Three instalments with their slips, registered by the first remittance.
    const int a = parcela(QStringLiteral("700"), 1, 41), b = parcela(QStringLiteral("701"), 1, 42), c = parcela(QStringLiteral("702"), 1, 43);
    {
        int numero = 0;
        const ContextoBanco ctx = escolhe(Bradesco, QStringLiteral("1"), &numero);
        int i = 0;
        for (const int k : {a, b, c})
            boleto({.chave = k, .banco = Bradesco, .remessa = ctx.Chave_Remessa, .nome = QStringLiteral("Ana"), .doc = QStringLiteral("123.456.789-09"),
                    .nn = QStringLiteral("0000000001%1").arg(++i) + QStringLiteral("P"), .valor = 100.00_dec,
                    .titulo = QStringLiteral("70%1").arg(i - 1)});
        const ResultadoRemessa r = ExportaRemessa(contexto(), ctx, numero, true, kAgora);
        ASSERT_TRUE(r.gravado) << r.mensagem.toStdString();
        const QList<Detalhe> d = detalhes400(layout, caminho(QStringLiteral("CB151201.REM")));
        ASSERT_EQ(d.size(), 3);
        for (const Detalhe& x : d) EXPECT_EQ(x.movimento, QStringLiteral("01"));
    }
    // Nothing changed: nothing to send.
    EXPECT_EQ(envia(QDate(2026, 12, 16)), QString());

    // The due date of the first changed on the title; the second title renegotiated (taken away
    // and made again, its slip left behind); the third's instalment deleted.
    {
        Operacao op(contexto());
        vk::receber::alteraVencimento(op, a, QDate(2027, 2, 10), QStringLiteral("prorrogado"));
        vk::receber::AlteracaoTitulo alt;
        alt.cliente = 42;
        alt.nomeCliente = QStringLiteral("ANA");
        alt.vendedor = 3;
        alt.tituloOriginal = QStringLiteral("701");
        alt.valorOriginal = 100.00_dec;
        alt.titulo = QStringLiteral("701");
        alt.valor = 100.00_dec;
        alt.emissao = QDate(2026, 12, 17);
        alt.parcelas = 2;
        alt.lista = {{1, 50.00_dec, QDate(2027, 2, 15), {}}, {2, 50.00_dec, QDate(2027, 3, 15), {}}};
        vk::receber::gravaAlteracao(op, *funcoes, alt);
        vk::receber::excluiParcela(op, *funcoes, c, 0, QStringLiteral("ANA"));
        ASSERT_TRUE(op.commit());
    }
    const QString segunda = envia(QDate(2026, 12, 17));
    ASSERT_FALSE(segunda.isEmpty());
    QList<Detalhe> d = detalhes400(layout, segunda);
    ASSERT_EQ(d.size(), 3);
    std::sort(d.begin(), d.end(), [](const Detalhe& x, const Detalhe& y) { return x.nossoNumero < y.nossoNumero; });
    EXPECT_EQ(d[0].movimento, QStringLiteral("06"));
    EXPECT_EQ(d[0].nossoNumero, QStringLiteral("00000000011P"));
    EXPECT_EQ(d[0].vencimento, QStringLiteral("100227"));
    EXPECT_EQ(d[1].movimento, QStringLiteral("02"));
    EXPECT_EQ(d[1].nossoNumero, QStringLiteral("00000000012P"));
    EXPECT_EQ(d[2].movimento, QStringLiteral("02"));
    EXPECT_EQ(d[2].nossoNumero, QStringLiteral("00000000013P"));
    EXPECT_EQ(linhasEm(*receber, QStringLiteral("SELECT CHAVEBOLETO, DATAVENCIMENTO, TIT_EXPORTADO FROM BOLETOS ORDER BY CHAVEBOLETO")),
              (QStringList{QStringLiteral("%1|10/02/2027|F").arg(a), QStringLiteral("%1|10/01/2027|X").arg(b),
                           QStringLiteral("%1|10/01/2027|X").arg(c)}));

    // The renegotiated instalments' slips, issued now, go as new entries under their own
    // numbers; the instructions already sent are not sent again.
    {
        int numero = 0;
        const ContextoBanco ctx = escolhe(Bradesco, QStringLiteral("1"), &numero, QDate(2026, 12, 18));
        int i = 0;
        for (const QString& k : linhasEm(*receber, QStringLiteral("SELECT COD_BARRAS FROM CONTASARECEBER WHERE NRO_TIT = '701' ORDER BY NRO_PAR")))
            boleto({.chave = k.toInt(), .banco = Bradesco, .remessa = ctx.Chave_Remessa, .nome = QStringLiteral("Ana"),
                    .doc = QStringLiteral("123.456.789-09"), .nn = QStringLiteral("0000000002%1").arg(++i) + QStringLiteral("P"),
                    .valor = 50.00_dec, .titulo = QStringLiteral("701"), .parcela = i});
        // Issued with their instalments' due dates, as the issue does.
        rec(QStringLiteral("UPDATE BOLETOS SET DATAVENCIMENTO = (SELECT C.DATA_VEN FROM CONTASARECEBER C WHERE C.COD_BARRAS = "
                           "BOLETOS.CHAVEBOLETO) WHERE NRO_TIT = '701' AND TIT_EXPORTADO = 'F'"));
        ASSERT_TRUE(receber->dtmReceberCommit());
        const ResultadoRemessa r = ExportaRemessa(contexto(), ctx, numero, true, QDateTime(QDate(2026, 12, 18), QTime(9, 0)));
        ASSERT_TRUE(r.gravado) << r.mensagem.toStdString();
        const QString terceira =
            linhasEm(*receber, QStringLiteral("SELECT PATHARQDESTINO FROM EXPORTACAO WHERE CHAVECONTACORRENTE = ") + QString::number(ctx.Chave_Remessa))
                .value(0);
        const QList<Detalhe> n = detalhes400(layout, terceira);
        ASSERT_EQ(n.size(), 2);
        for (const Detalhe& x : n) {
            EXPECT_EQ(x.movimento, QStringLiteral("01"));
            EXPECT_TRUE(x.nossoNumero.startsWith(QStringLiteral("0000000002"))) << x.nossoNumero.toStdString();
        }
    }
    EXPECT_EQ(envia(QDate(2026, 12, 19)), QString());
}

// CNAB 240 (Sicoob, FEBRABAN's segment P): a registered slip whose instalment's due date was
// changed goes in the next remittance as movement 06 with the new date, every segment of it
// with that movement; a change to a day already past (a late partial payment leaves one) is no
// instruction the bank would take, and none is sent.
TEST_F(RemessaInstrucoesTest, DueDateChangeInSicoobsSegmentP)
{
    ajuste(QStringLiteral("1"), {{"SICB_ATIVO", QStringLiteral("SIM")},
                                 {"SICB_NOME", QStringLiteral("Maria José Artesanato")},
                                 {"SICB_AG", QStringLiteral("3069")},
                                 {"SICB_CC", QStringLiteral("123456")},
                                 {"SICB_CC_DV", QStringLiteral("7")},
                                 {"SICB_TIPO_CRT", QStringLiteral("1")},
                                 {"SICB_TIPOCLIENTE", QStringLiteral("F")},
                                 {"SICB_CNPJ", QStringLiteral("123.456.789-09")},
                                 {"SICB_DISTRIB", QStringLiteral("CLIENTE")},
                                 {"SICB_DAR", pasta.path()}});
    const Layout layout = leLayout(QStringLiteral("sicoob-cnab240/cobranca.yml"));
    ASSERT_FALSE(layout.empty());
    const auto campo = [&](const char* nome) {
        for (const CampoLayout& c : layout.at(QStringLiteral("segmento_p")))
            if (c.nome == QLatin1String(nome)) return c;
        ADD_FAILURE() << "no field " << nome;
        return CampoLayout{};
    };
    const CampoLayout mov = campo("codigo_movimento"), nn = campo("nosso_numero"), ven = campo("vencimento");
    const int a = parcela(QStringLiteral("800"), 1, 41), b = parcela(QStringLiteral("801"), 1, 42);
    const auto envia240 = [&](const QDate& dia, const std::function<void(int)>& boletos) {
        int numero = 0;
        const ContextoBanco ctx = escolhe(Sicoob, QStringLiteral("1"), &numero, dia);
        boletos(ctx.Chave_Remessa);
        const ResultadoRemessa r = ExportaRemessa(contexto(), ctx, numero, true, QDateTime(dia, QTime(9, 0)));
        QStringList p;
        if (!r.gravado) {
            EXPECT_EQ(r.mensagem, QStringLiteral("Não há boletos para enviar remessa"));
            return p;
        }
        for (const QString& l : linhasDoArquivo(ctx.Arquivo_Remessa, 240)) {
            if (l.mid(13, 1) == QLatin1String("P")) {
                p << l.mid(mov.inicio - 1, mov.largura()) + QLatin1Char('|') + l.mid(nn.inicio - 1, nn.largura()).trimmed() + QLatin1Char('|') +
                         l.mid(ven.inicio - 1, ven.largura());
            } else if (l.mid(7, 1) == QLatin1String("3")) {
                EXPECT_EQ(l.mid(mov.inicio - 1, mov.largura()), p.last().left(2)) << "segment " << l.mid(13, 1).toStdString();
            }
        }
        return p;
    };
    EXPECT_EQ(envia240(QDate(2026, 12, 15), [&](int remessa) {
                  boleto({.chave = a, .banco = Sicoob, .remessa = remessa, .nome = QStringLiteral("Ana"), .doc = QStringLiteral("123.456.789-09"),
                          .nn = QStringLiteral("0000001234"), .valor = 100.00_dec, .titulo = QStringLiteral("800")});
                  boleto({.chave = b, .banco = Sicoob, .remessa = remessa, .nome = QStringLiteral("Bruno"), .doc = QStringLiteral("123.456.789-09"),
                          .nn = QStringLiteral("0000001235"), .valor = 100.00_dec, .titulo = QStringLiteral("801")});
              }),
              (QStringList{QStringLiteral("01|0000001234|10012027"), QStringLiteral("01|0000001235|10012027")}));
    {
        Operacao op(contexto());
        vk::receber::alteraVencimento(op, a, QDate(2027, 3, 1), QString());
        vk::receber::alteraVencimento(op, b, QDate(2026, 1, 2), QString()); // a day already past
        ASSERT_TRUE(op.commit());
    }
    EXPECT_EQ(envia240(QDate(2026, 12, 16), [](int) {}), QStringList{QStringLiteral("06|0000001234|01032027")});
    EXPECT_EQ(envia240(QDate(2026, 12, 17), [](int) {}), QStringList());
}

// The grouping of instalments into a new title and the deletion of a whole title take
// instalments away too: their registered slips are written off by the next remittance, once.
TEST_F(RemessaInstrucoesTest, GroupingAndTitleDeletionWriteTheRegisteredSlipsOff)
{
    ajusteBradesco();
    const Layout layout = leLayout(QStringLiteral("bradesco-cnab400/cobranca.yml"));
    ASSERT_FALSE(layout.empty());
    const int a = parcela(QStringLiteral("900"), 1, 41), b = parcela(QStringLiteral("901"), 1, 42);
    {
        int numero = 0;
        const ContextoBanco ctx = escolhe(Bradesco, QStringLiteral("1"), &numero);
        boleto({.chave = a, .banco = Bradesco, .remessa = ctx.Chave_Remessa, .nome = QStringLiteral("Ana"), .doc = QStringLiteral("123.456.789-09"),
                .nn = QStringLiteral("00000000031P"), .valor = 100.00_dec, .titulo = QStringLiteral("900")});
        boleto({.chave = b, .banco = Bradesco, .remessa = ctx.Chave_Remessa, .nome = QStringLiteral("Ana"), .doc = QStringLiteral("123.456.789-09"),
                .nn = QStringLiteral("00000000032P"), .valor = 100.00_dec, .titulo = QStringLiteral("901")});
        ASSERT_TRUE(ExportaRemessa(contexto(), ctx, numero, true, kAgora).gravado);
    }
    {
        Operacao op(contexto());
        vk::receber::Agrupamento g;
        g.cliente = 41;
        g.nomeCliente = QStringLiteral("ANA");
        g.linhas = receber->linhas(QStringLiteral("CONTASARECEBER"), QStringLiteral("COD_BARRAS = :k"), {{QStringLiteral("k"), a}});
        g.titulo = QStringLiteral("AGR1");
        g.emissao = QDate(2026, 12, 16);
        g.vencimento = QDate(2027, 1, 16);
        g.parcelas = 1;
        g.valor = 100.00_dec;
        vk::receber::agrupa(op, g);
        vk::receber::excluiTitulo(op, *funcoes, 42, QStringLiteral("901"), 0, QStringLiteral("ANA"));
        ASSERT_TRUE(op.commit());
    }
    const QString segunda = envia(QDate(2026, 12, 17));
    ASSERT_FALSE(segunda.isEmpty());
    QStringList d;
    for (const Detalhe& x : detalhes400(layout, segunda)) d << x.movimento + QLatin1Char('|') + x.nossoNumero;
    d.sort();
    EXPECT_EQ(d, (QStringList{QStringLiteral("02|00000000031P"), QStringLiteral("02|00000000032P")}));
    EXPECT_EQ(envia(QDate(2026, 12, 18)), QString());
}

// A partial receipt at the desk lowers the open balance of an instalment the bank registered,
// and its reversal raises it again: at Sicoob (FEBRABAN CNAB 240) each goes in the next
// remittance as movement 47 with the new amount in segment P's value field, once; at Bradesco,
// whose CNAB 400 has no such instruction, the slip is written off (02) and the instalment takes
// a new key, so the issue makes it a new slip.
TEST_F(RemessaInstrucoesTest, AmountChangeGoesAsFortySevenOrAsWriteOffAndNewSlip)
{
    caixaVKQ->dtmConectBanco(true);
    sql(QStringLiteral("INSERT INTO MOVCAIXA (NRO_CAI, TIPO_CAIXA, VLR_ABE, VLR_ENT, VLR_SAI, VLR_FEC, VEN_VIS, VEN_PRA, SOMA_VEN, "
                       "VLR_CRE, EST_VEN, VLR_TROCO_AMIGO) VALUES (1, 'A', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0)"));
    ASSERT_TRUE(aplicativo->dtmCommit());
    const auto recebeParte = [&](int cb, const vk::Decimal& pago) {
        Operacao op(contexto());
        vk::receber::Recebimento r;
        r.codBarras = cb;
        r.data = QDate(2026, 12, 16);
        r.pago = pago;
        r.restante = 100.00_dec - pago;
        r.caixa = 1;
        r.nomeCliente = QStringLiteral("ANA");
        vk::receber::recebeParcela(op, *funcoes, r);
        ASSERT_TRUE(op.commit());
    };
    const auto saldo = [&](int cb) { return rec(QStringLiteral("SELECT VLR_SALDO FROM CONTASARECEBER WHERE COD_BARRAS = %1").arg(cb)).toString(); };

    // Sicoob: 47 with the new amount.
    ajuste(QStringLiteral("1"), {{"SICB_ATIVO", QStringLiteral("SIM")},          {"SICB_NOME", QStringLiteral("Maria José Artesanato")},
                                 {"SICB_AG", QStringLiteral("3069")},            {"SICB_CC", QStringLiteral("123456")},
                                 {"SICB_CC_DV", QStringLiteral("7")},            {"SICB_TIPO_CRT", QStringLiteral("1")},
                                 {"SICB_TIPOCLIENTE", QStringLiteral("F")},      {"SICB_CNPJ", QStringLiteral("123.456.789-09")},
                                 {"SICB_DISTRIB", QStringLiteral("CLIENTE")},   {"SICB_DAR", pasta.path()}});
    const Layout l240 = leLayout(QStringLiteral("sicoob-cnab240/cobranca.yml"));
    ASSERT_FALSE(l240.empty());
    const auto campo = [&](const char* nome) {
        for (const CampoLayout& c : l240.at(QStringLiteral("segmento_p")))
            if (c.nome == QLatin1String(nome)) return c;
        ADD_FAILURE() << "no field " << nome;
        return CampoLayout{};
    };
    const CampoLayout mov = campo("codigo_movimento"), nn = campo("nosso_numero"), val = campo("valor");
    const int a = parcela(QStringLiteral("900"), 1, 41);
    const auto envia240 = [&](const QDate& dia, const std::function<void(int)>& boletos) {
        int numero = 0;
        const ContextoBanco ctx = escolhe(Sicoob, QStringLiteral("1"), &numero, dia);
        boletos(ctx.Chave_Remessa);
        const ResultadoRemessa r = ExportaRemessa(contexto(), ctx, numero, true, QDateTime(dia, QTime(9, 0)));
        QStringList p;
        if (!r.gravado) return p;
        for (const QString& l : linhasDoArquivo(ctx.Arquivo_Remessa, 240))
            if (l.mid(13, 1) == QLatin1String("P"))
                p << l.mid(mov.inicio - 1, mov.largura()) + QLatin1Char('|') + l.mid(nn.inicio - 1, nn.largura()).trimmed() + QLatin1Char('|') +
                         l.mid(val.inicio - 1, val.largura());
        return p;
    };
    EXPECT_EQ(envia240(QDate(2026, 12, 15), [&](int remessa) {
                  boleto({.chave = a, .banco = Sicoob, .remessa = remessa, .nome = QStringLiteral("Ana"), .doc = QStringLiteral("123.456.789-09"),
                          .nn = QStringLiteral("0000001234"), .valor = 100.00_dec, .titulo = QStringLiteral("900")});
              }),
              QStringList{QStringLiteral("01|0000001234|000000000010000")});
    recebeParte(a, 30.00_dec);
    EXPECT_EQ(saldo(a), QStringLiteral("70"));
    EXPECT_EQ(envia240(QDate(2026, 12, 16), [](int) {}), QStringList{QStringLiteral("47|0000001234|000000000007000")});
    EXPECT_EQ(rec(QStringLiteral("SELECT VALORBOLETO FROM BOLETOS WHERE CHAVEBOLETO = %1").arg(a)).toString(), QStringLiteral("70"));
    EXPECT_EQ(envia240(QDate(2026, 12, 17), [](int) {}), QStringList());
    // The receipt reversed: the balance and the bank's amount back to 100.
    {
        Operacao op(contexto());
        vk::receber::Estorno e;
        e.idRecebida = rec(QStringLiteral("SELECT MAX(ID_COD_REC) FROM CONTASRECEBIDAS")).toInt();
        vk::receber::estornaRecebimento(op, *funcoes, e);
        ASSERT_TRUE(op.commit());
    }
    EXPECT_EQ(saldo(a), QStringLiteral("100"));
    EXPECT_EQ(envia240(QDate(2026, 12, 18), [](int) {}), QStringList{QStringLiteral("47|0000001234|000000000010000")});

    // Bradesco: written off, the instalment rekeyed for a new slip.
    ajusteBradesco();
    const Layout l400 = leLayout(QStringLiteral("bradesco-cnab400/cobranca.yml"));
    ASSERT_FALSE(l400.empty());
    const int b = parcela(QStringLiteral("901"), 1, 42);
    {
        int numero = 0;
        const ContextoBanco ctx = escolhe(Bradesco, QStringLiteral("1"), &numero);
        boleto({.chave = b, .banco = Bradesco, .remessa = ctx.Chave_Remessa, .nome = QStringLiteral("Ana"), .doc = QStringLiteral("123.456.789-09"),
                .nn = QStringLiteral("00000000031P"), .valor = 100.00_dec, .titulo = QStringLiteral("901")});
        ASSERT_TRUE(ExportaRemessa(contexto(), ctx, numero, true, kAgora).gravado);
    }
    recebeParte(b, 40.00_dec);
    const QString arquivo = envia(QDate(2026, 12, 16));
    ASSERT_FALSE(arquivo.isEmpty());
    const QList<Detalhe> d = detalhes400(l400, arquivo);
    ASSERT_EQ(d.size(), 1);
    EXPECT_EQ(d[0].movimento, QStringLiteral("02"));
    EXPECT_EQ(d[0].nossoNumero, QStringLiteral("00000000031P"));
    EXPECT_EQ(rec(QStringLiteral("SELECT TIT_EXPORTADO FROM BOLETOS WHERE CHAVEBOLETO = %1").arg(b)).toString(), QStringLiteral("X"));
    // The open 60 now under a key with no slip: the issue offers it again.
    EXPECT_EQ(linhasEm(*receber, QStringLiteral("SELECT C.VLR_SALDO, (SELECT COUNT(*) FROM BOLETOS B WHERE B.CHAVEBOLETO = C.COD_BARRAS), "
                                                "CASE WHEN C.COD_BARRAS = %1 THEN 'old' ELSE 'new' END FROM CONTASARECEBER C WHERE NRO_TIT = '901'")
                                     .arg(b)),
              QStringList{QStringLiteral("60|0|new")});
    EXPECT_EQ(envia(QDate(2026, 12, 17)), QString());
}
