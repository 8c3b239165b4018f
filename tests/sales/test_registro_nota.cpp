// The invoice record on a real main database: the observation columns of a long text, the item
// complement kinds by their markers, the link rows of the documents an invoice came from (an
// NF-e key sliced, a producer invoice's series digits), the repeat questions' look-ups, the
// service-order lock across two workstations and its release, and the natures' one-row look-up.
#include <tests/support/DbFixture.h>

#include <sales/invoices/rules/RegistroNota.h>

#include <data/dtmAplicativo.h>
#include <data/dtmNatureza.h>
#include <platform/db/Query.h>

namespace {

using namespace vk::notas;

class RegistroNota : public vk::test::DataModulesFixture {};

TEST(RegistroNotaRegras, ObservationLinesGoToTheirColumnsCutAt49AndWholeInTheGeneralText)
{
    QStringList linhas;
    for (int i = 1; i <= 14; ++i) linhas << QStringLiteral("linha %1").arg(i);
    linhas[2] = QString(60, QLatin1Char('x'));
    const QString texto = linhas.join(QStringLiteral("\r\n"));
    const QVariantMap c = colunasObservacao(texto);
    EXPECT_EQ(c.value("HIST7").toString(), QStringLiteral("linha 1"));
    EXPECT_EQ(c.value("HIST8").toString(), QStringLiteral("linha 2"));
    EXPECT_EQ(c.value("HIST9").toString(), QString(49, QLatin1Char('x')));
    EXPECT_EQ(c.value("HIST11").toString(), QStringLiteral("linha 5"));
    EXPECT_EQ(c.value("HIST1").toString(), QStringLiteral("linha 6"));
    EXPECT_EQ(c.value("HIST6").toString(), QStringLiteral("linha 11"));
    EXPECT_EQ(c.value("HIST12").toString(), QString());
    EXPECT_EQ(c.value("OBS_GERAL").toString(), texto); // 14 lines, the long one whole
    const QVariantMap curto = colunasObservacao(QStringLiteral("so uma"));
    EXPECT_EQ(curto.value("HIST7").toString(), QStringLiteral("so uma"));
    EXPECT_EQ(curto.value("HIST1").toString(), QString());
}

TEST(RegistroNotaRegras, IdentityComplementKindsAndDirection)
{
    EXPECT_EQ(integradorDoMomento(QTime(0, 0, 0)), 0);
    EXPECT_EQ(integradorDoMomento(QTime(23, 59, 59, 999)), 86399);
    EXPECT_EQ(integradorDoMomento(QTime(10, 0, 1)), 36001);
    struct Caso {
        const char* cfop;
        const char* tipo;
    };
    for (const Caso& c : {Caso{"5102", "S"}, Caso{"6.102", "S"}, Caso{"1202", "E"}, Caso{"2.411", "E"}, Caso{"3102", "E"},
                          Caso{"7101", "S"}, Caso{"", "S"}})
        EXPECT_EQ(tipoNotaDoCfop(QLatin1String(c.cfop)), QLatin1String(c.tipo)) << c.cfop;
    EXPECT_EQ(tipoComplemento(QStringLiteral("123 VKQ E COMBUSTIVEL 123")), TipoComplemento::Combustivel);
    EXPECT_EQ(tipoComplemento(QStringLiteral("123 VKQ E VEICULO 123")), TipoComplemento::Veiculo);
    EXPECT_EQ(tipoComplemento(QStringLiteral("123 VKQ [LOTES VENDA] 123")), TipoComplemento::LotesVenda);
    EXPECT_EQ(tipoComplemento(QString::fromUtf8(".Nº de Serie: SN-77")), TipoComplemento::NumeroSerie);
    EXPECT_EQ(numeroSerieDoComplemento(QString::fromUtf8(".Nº de Serie: SN-77")), QStringLiteral("SN-77"));
    EXPECT_EQ(tipoComplemento(QStringLiteral("linha livre dez")), TipoComplemento::Livre);
    EXPECT_EQ(numeroSerieDoComplemento(QStringLiteral("linha livre dez")), QString());
}

TEST(RegistroNotaRegras, AReferencedDocumentGivesItsLinkRows)
{
    // 35 (state) 2612 (month) 14 digits CNPJ, 55 model, 003 series, 000004567 number, ...
    const QString chave = QStringLiteral("35261212345678000195550030000045671000045678");
    ASSERT_EQ(chave.size(), 44);
    EXPECT_EQ(serieDaChave(chave), 3);
    EXPECT_EQ(numeroDaChave(chave), 4567);
    EXPECT_EQ(linksDocumentoReferenciado(10, 5, 0, QString(), chave),
              (QList<LinkOperacao>{{"NOTA FISCAL", 10, 5, "CUPOM FISCAL - NFCE", 4567, 3}}));
    // A producer invoice: the number, and "0" with the digits of its series.
    EXPECT_EQ(linksDocumentoReferenciado(10, 5, 812, QStringLiteral("A-12"), QString()),
              (QList<LinkOperacao>{{"NOTA FISCAL", 10, 5, "CUPOM FISCAL - MFD", 812, 12}}));
    EXPECT_EQ(linksDocumentoReferenciado(10, 5, 812, QString(), chave).size(), 2);
    EXPECT_TRUE(linksDocumentoReferenciado(10, 5, 0, QStringLiteral("1"), QStringLiteral("  ")).isEmpty());
    // A key too short or with letters in a slice gives 0 there, never a failure.
    EXPECT_EQ(numeroDaChave(QStringLiteral("352612")), 0);
    EXPECT_EQ(serieDaChave(QStringLiteral("3526121234567800019555ABC0000045671000045678")), 0);
}

TEST_F(RegistroNota, LinksAreStoredReadAskedAboutAndDeleted)
{
    TdtmAplicativo& m = *aplicativo;
    QList<LinkOperacao> links{linkOrdemServico(10, 5, 101), linkOrdemServico(10, 5, 102), linkOrdemServico(10, 5, 103),
                              linkCompra(10, 5, 9001, 44)};
    links << linksDocumentoReferenciado(10, 5, 812, QStringLiteral("7"), QStringLiteral("35261212345678000195650020000000991000000998"));
    gravaLinks(m, links);
    gravaLinks(m, {linkOrdemServico(11, 6, 200)});
    ASSERT_TRUE(m.dtmCommit().gravou());

    EXPECT_EQ(linksDaNota(m, 10, 5), links);
    for (int ordem : {101, 102, 103}) EXPECT_TRUE(ordemJaFaturada(m, ordem, 5)) << ordem;
    EXPECT_FALSE(ordemJaFaturada(m, 101, 6)); // another customer's order 101
    EXPECT_TRUE(compraJaFaturada(m, 9001, 44));
    EXPECT_FALSE(compraJaFaturada(m, 9001, 45));
    const LinkOperacao cupom = notaDoCupomNfce(m, 99, 2);
    EXPECT_EQ(cupom.mandaNro, 10);
    EXPECT_EQ(cupom.mandaCli, 5);
    EXPECT_TRUE(notaDoCupomNfce(m, 99, 3).mandaOper.isEmpty());

    apagaLinksDaNota(m, 10, 5);
    ASSERT_TRUE(m.dtmCommit().gravou());
    EXPECT_TRUE(linksDaNota(m, 10, 5).isEmpty());
    EXPECT_EQ(linksDaNota(m, 11, 6).size(), 1); // the other invoice's rows stay
}

TEST_F(RegistroNota, AnOrderLockedOnOneWorkstationIsRefusedOnAnotherUntilReleased)
{
    auto outra = segundaEstacao();
    EXPECT_TRUE(bloqueiaOrdem(*aplicativo, 77));
    EXPECT_FALSE(bloqueiaOrdem(*outra, 77));      // "Ordem esta sendo usada em outro terminal."
    EXPECT_FALSE(bloqueiaOrdem(*aplicativo, 77)); // the same workstation too: the lock is the row
    EXPECT_TRUE(bloqueiaOrdem(*outra, 78));
    liberaOrdem(*aplicativo, 77);
    EXPECT_TRUE(bloqueiaOrdem(*outra, 77));
    EXPECT_FALSE(bloqueiaOrdem(*aplicativo, 78));
    // "Liberar controle de O.S." removes every lock, the other workstation's too, and no invoice link.
    gravaLinks(*aplicativo, {linkOrdemServico(10, 5, 77)});
    liberaControleOs(*aplicativo);
    EXPECT_TRUE(bloqueiaOrdem(*aplicativo, 77));
    EXPECT_TRUE(ordemJaFaturada(*aplicativo, 77, 5)); // the link, written and not committed, stays
    EXPECT_EQ(kOrdemEmUso, QStringLiteral("Ordem esta sendo usada em outro terminal."));
    EXPECT_EQ(kLiberado, QStringLiteral("Liberado!"));
}

TEST_F(RegistroNota, ANatureIsLookedUpByItsCodeAndAnUnknownCodeReadsEmpty)
{
    aplicativo->mainDb.executeImmediate(QStringLiteral("INSERT INTO NATUREZA (COD_NAT, NOM_NAT, CFOP, NAT_ATIVA) VALUES (12, 'VENDA', '5.102', 'T')"));
    TdtmNatureza nat;
    nat.BuscaNatureza(QStringLiteral("12"));
    EXPECT_EQ(nat.qryNatureza.FieldByName(QStringLiteral("CFOP")).AsString(), QStringLiteral("5.102"));
    EXPECT_EQ(nat.qryNatureza.FieldByName(QStringLiteral("NOM_NAT")).AsString(), QStringLiteral("VENDA"));
    for (const char* codigo : {"13", "", "12 OR 1=1", "-12", "99999999999"}) {
        nat.BuscaNatureza(QLatin1String(codigo));
        EXPECT_TRUE(nat.qryNatureza.IsEmpty()) << codigo;
        EXPECT_EQ(nat.qryNatureza.FieldByName(QStringLiteral("CFOP")).AsString(), QString()) << codigo;
    }
    nat.BuscaNatureza(QStringLiteral(" 12 "));
    EXPECT_EQ(nat.qryNatureza.FieldByName(QStringLiteral("CFOP")).AsString(), QStringLiteral("5.102"));
}

} // namespace
