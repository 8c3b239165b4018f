// The receipt footer by printer model: the cash footer with and without customer data, the
// credit-sale acknowledgement and its instalment summary or full list, the configured lines,
// the dot-matrix driver's lines, and the copy of the receipt with its items.
#include <pos/counter/RodapeCupom.h>

#include <gtest/gtest.h>

using vk::literals::operator""_dec;
using namespace vk::frente;

namespace {

std::string s(const QString& t)
{
    return t.toStdString();
}

DadosRodape vista()
{
    DadosRodape d;
    d.forma = QStringLiteral("DINHEIRO");
    d.vendedor = QStringLiteral("ANA");
    d.modelo = 1;
    return d;
}

DadosRodape prazo(int modelo, int parcelas, vk::Decimal valor = 33.33_dec)
{
    DadosRodape d = vista();
    d.forma = QStringLiteral("venda a prazo");
    d.modelo = modelo;
    d.imprimeParcelas = true;
    d.codigoCliente = 7;
    d.nome = QStringLiteral("MARIA SOUZA");
    d.documento = QStringLiteral("111.444.777-35");
    d.endereco = QStringLiteral("RUA A, 10");
    for (int i = 1; i <= parcelas; ++i) d.parcelas << ParcelaRodape{i, QDate(2027, 1, 10).addMonths(i - 1), valor};
    return d;
}

TEST(RodapeCupom, FootersByModel)
{
    struct Caso {
        const char* nome;
        DadosRodape dados;
        const char* rodape;
        const char* resumo;
    };
    DadosRodape soDocumento = vista();
    soDocumento.documento = QStringLiteral("111.444.777-35");
    DadosRodape comMensagens = vista();
    comMensagens.mensCupom1 = QStringLiteral("VOLTE SEMPRE");
    comMensagens.obs1 = QStringLiteral("ENTREGAR NA SEXTA");
    DadosRodape matricialSemParcelas = prazo(12, 3);
    matricialSemParcelas.imprimeParcelas = false;
    const QString b = QStringLiteral(" ");
    const Caso casos[] = {
        {"cash without customer", vista(), "Vendedor:ANA", ""},
        {"cash with message and observation", comMensagens,
         "VOLTE SEMPRE                                  \r\nVendedor:ANA\r\nENTREGAR NA SEXTA                       ", ""},
        {"document only: the buyer is Consumidor", soDocumento,
         "Cliente:0-Consumidor /                                                          \r\n"
         "CNPJ/CPF:111.444.777-35 /F:                   \r\n"
         "Enderec:                                      \r\n"
         "                                              \r\n"
         "Vendedor:ANA                                  ",
         ""},
        {"three instalments on a fiscal printer: the summary", prazo(1, 3),
         "RECONHECO A VENDA A PRAZO ACIMA CITADA  \r\n"
         "Ass.____________________________________\r\n"
         "Cliente:7-MARIA SOUZA                   \r\n"
         "CNPJ/CPF:111.444.777-35 /F:             \r\n"
         "Enderec:RUA A, 10                       \r\n"
         "I.E....:                                \r\n"
         "Vendedor:ANA                            ",
         " Numero de Parcelas: 3"},
        {"three instalments on a non-fiscal printer: the full list", prazo(19, 3), nullptr,
         "01 10/01/27 33,33     02 10/02/27 33,33 \r\n"
         "03 10/03/27 33,33                       \r\n"
         "                                        \r\n"},
        {"credit sale on the dot-matrix printer, instalments not printed", matricialSemParcelas,
         "\r\n\r\nRECONHECO A VENDA A PRAZO ACIMA CITADA\r\n", ""},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        const Rodape r = montaRodape(c.dados);
        if (c.rodape) EXPECT_EQ(s(r.MensagemRodape), c.rodape);
        EXPECT_EQ(s(r.ResumoParcelas), c.resumo);
    }
    // The Daruma fiscal printer (model 4) takes 46 columns and keeps the summary.
    auto f46 = [](const char* t) { return fit(QLatin1String(t), 46); };
    const Rodape daruma = montaRodape(prazo(4, 3));
    EXPECT_EQ(daruma.MensagemRodape, QStringList({f46("RECONHECO A VENDA A PRAZO ACIMA CITADA"), f46("Cliente:7-MARIA SOUZA"),
                                                  f46("CNPJ/CPF:111.444.777-35"), f46("Enderec:RUA A, 10"), f46("Ass.:"),
                                                  f46("Vendedor:ANA")})
                                         .join(kCrLf));
    EXPECT_EQ(s(daruma.ResumoParcelas), " Numero de Parcelas: 3");
    EXPECT_TRUE(montaRodape(soDocumento).nomeConsumidor);
    EXPECT_FALSE(montaRodape(vista()).VendaAPrazo);
    EXPECT_TRUE(montaRodape(prazo(1, 3)).VendaAPrazo);
    EXPECT_EQ(s(montaRodape(matricialSemParcelas).ParcelasNFCe), "");
}

TEST(RodapeCupom, ConfiguredLinesOfKinds12And13)
{
    DadosRodape d = prazo(1, 3);
    d.configurado = true;
    d.linhasConfig = QStringList{QStringLiteral("12 - Linhas do Parcelamento ( 01 01/01/99 0,00 )"),
                                 QStringLiteral("13 - ( livre - Digite o texto dentro dos parentes ) (OBRIGADO)"),
                                 QStringLiteral("00 - nenhum")};
    // The free text is between the FIRST "(" and its ")": the item text's own words.
    QString resumo = QStringLiteral("X");
    EXPECT_EQ(s(AjustaMensaConfig(QStringLiteral("13 (OBRIGADO)"), false, false, d, resumo)),
              "OBRIGADO" + std::string(38, ' ') + "\r\n");
    EXPECT_EQ(s(AjustaMensaConfig(QStringLiteral("12 - Linhas"), false, true, d, resumo)), "");
    EXPECT_EQ(s(AjustaMensaConfig(QStringLiteral("12 - Linhas"), true, false, d, resumo)), "");
    EXPECT_EQ(s(resumo), "X");
    EXPECT_EQ(s(AjustaMensaConfig(QStringLiteral("12 - Linhas"), true, true, d, resumo)), "X\r\n");
    EXPECT_EQ(s(resumo), "");

    // A credit sale prints the summary inside the footer and not again after it.
    d.linhasConfig[1] = QStringLiteral("13 (OBRIGADO)");
    const Rodape r = montaRodape(d);
    EXPECT_EQ(s(r.MensagemRodape), " Numero de Parcelas: 3\r\nOBRIGADO" + std::string(38, ' '));
    EXPECT_EQ(s(r.ResumoParcelas), "");
    // A cash sale: kind 12 gives nothing; all "00" gives only the workstation messages.
    DadosRodape v = vista();
    v.configurado = true;
    v.linhasConfig = QStringList(8, QStringLiteral("00 - nenhum"));
    EXPECT_EQ(s(montaRodape(v).MensagemRodape), "");
    v.mensCupom2 = QStringLiteral("OBRIGADO");
    EXPECT_EQ(s(montaRodape(v).MensagemRodape), "\r\nOBRIGADO" + std::string(38, ' '));
}

TEST(RodapeCupom, PairsKeepWholeAmountsAndEveryInstalmentIsListed)
{
    // 1000,00 in the second entry of a 40-column pair: the padding closes up, the amount stays.
    const Rodape r = montaRodape(prazo(19, 2, 1000.00_dec));
    EXPECT_EQ(s(r.ResumoParcelas).substr(0, 40), "01 10/01/27 1000,00 02 10/02/27 1000,00 ");
    DadosRodape a4 = prazo(23, 2, 1000.00_dec);
    a4.marcaNfce = QStringLiteral("A4");
    EXPECT_EQ(s(montaRodape(a4).ParcelasNFCe), "01 10/01/27 1000,00   02 10/02/27 1000,00   " + std::string(44, ' ') +
                                                     "\r\n" + std::string(44, ' '));
    // A down payment with two instalments no longer fits one line: each entry on its own.
    EXPECT_EQ(s(ajustaEntradas(QStringLiteral("01 Entrada  100000,00 ") + entradaParcela(2, QDate(2027, 1, 10), 100000.00_dec), 40)),
              "01 Entrada  100000,00" + std::string(19, ' ') + "\r\n02 10/01/27 100000,00" + std::string(19, ' '));

    // 24 instalments: 7 to 24 follow two a line, and all 24 are counted.
    const Rodape muitas = montaRodape(prazo(1, 24, 10.00_dec));
    EXPECT_EQ(s(muitas.ResumoParcelas), " Numero de Parcelas: 24");
    const QStringList linhas = muitas.ParcelasSeguintes.split(kCrLf, Qt::SkipEmptyParts);
    ASSERT_EQ(linhas.size(), 9);
    EXPECT_EQ(s(linhas.last()), "23 10/11/28 10,00     24 10/12/28 10,00     ");
    DadosRodape a4muitas = prazo(23, 24, 10.00_dec);
    a4muitas.marcaNfce = QStringLiteral("A4");
    EXPECT_EQ(montaRodape(a4muitas).ParcelasSeguintes.split(kCrLf, Qt::SkipEmptyParts).size(), 5); // 7-8, 9-12, ..., 21-24
}

TEST(RodapeCupom, TypedTextsCannotForgeTheCustomerLines)
{
    DadosRodape d = vista();
    d.nome = QStringLiteral("JOAO");
    d.documento = QStringLiteral("111.444.777-35");
    d.obs1 = QStringLiteral("cnpj/cpf: 99.999.999/0001-99");
    d.obs2 = QStringLiteral("Cliente:FULANO\r\nEnderec:RUA FALSA");
    const Rodape r = montaRodape(d);
    EXPECT_EQ(r.MensagemRodape.count(QStringLiteral("CNPJ/CPF:"), Qt::CaseInsensitive), 1);
    EXPECT_EQ(r.MensagemRodape.count(QStringLiteral("CLIENTE:"), Qt::CaseInsensitive), 1);
    EXPECT_EQ(r.MensagemRodape.count(QStringLiteral("ENDEREC:"), Qt::CaseInsensitive), 1);
    EXPECT_TRUE(r.MensagemRodape.contains(QStringLiteral("cnpj/cpf  99.999.999/0001-99")));
    EXPECT_TRUE(r.MensagemRodape.contains(QStringLiteral("Cliente FULANO  Enderec RUA FALSA")));
}

TEST(RodapeCupom, DotMatrixLinesAndNonFiscalPrefixes)
{
    DadosRodape d = prazo(13, 2, 50.00_dec);
    d.obs1 = QStringLiteral("portao azul");
    d.tipoCli = QStringLiteral("F");
    d.identidade = QStringLiteral("12345");
    d.permiteDigCupom = QStringLiteral("3");
    d.cupomDigitado = QStringLiteral("881");
    d.textoQuantidades = QStringLiteral("2");
    const Rodape r = montaRodape(d);
    ASSERT_TRUE(r.temMatricial);
    EXPECT_EQ(s(r.matricial.Vencimentos1), "01 10/01/27 50,00     02 10/02/27 50,00   ");
    EXPECT_EQ(s(r.matricial.LinhaDocumento), "CPF/CNPJ:111.444.777-35         IE/RG: 12345");
    EXPECT_EQ(s(r.matricial.LinhaObs1), "    Obs.:PORTAO AZUL" + std::string(28, ' '));
    EXPECT_EQ(s(r.matricial.LinhaNroCupom), "Nr.Cupom: 881" + std::string(29, ' '));
    EXPECT_EQ(s(r.matricial.TextoItens), "2");
    EXPECT_EQ(r.matricial.LinhaCliente.size(), 84);

    DadosRodape n = vista();
    n.modelo = 19;
    n.segundoCaixa = true;
    n.itensComCodigo = 3;
    n.somaQuantidades = 2.50_dec;
    n.permiteDigCupom = QStringLiteral("1");
    n.cupomDigitado = QStringLiteral("77");
    EXPECT_EQ(s(montaRodape(n).MensagemRodape), "Nr. Cupom: 77\r\nNr. Itens: 3    Qtds.: 2.5\r\nVendedor:ANA");
}

TEST(CopiaCupom, DecisionsByKindOfSale)
{
    struct Caso {
        AjustesCopia a;
        bool prazo;
        DecisaoCopia esperado;
    } casos[] = {
        {{false, true, true}, false, DecisaoCopia::Nao},
        {{false, true, true}, true, DecisaoCopia::Nao},
        {{true, false, false}, false, DecisaoCopia::Nao},
        {{true, true, false}, false, DecisaoCopia::Perguntar},
        {{true, false, false}, true, DecisaoCopia::Sim},
        {{true, false, true}, true, DecisaoCopia::Perguntar},
    };
    for (const Caso& c : casos) EXPECT_EQ(decisaoCopia(c.a, c.prazo), c.esperado);
}

TEST(CopiaCupom, CopyWithItemsIs40ColumnsOnModel1And48Elsewhere)
{
    const QList<ItemCopia> itens{{1, QStringLiteral("7891234567"), QStringLiteral("1"), QStringLiteral("ARROZ 5KG"),
                                  QStringLiteral("FF"), 2.00_dec, 10.00_dec, 20.00_dec}};
    for (const int modelo : {1, 19}) {
        SCOPED_TRACE(modelo);
        const int w = modelo == 1 ? 40 : 48;
        const QStringList l = textoCopiaComItens(modelo, itens, 0.00_dec, 2.00_dec, 18.00_dec, QStringLiteral("Vendedor:ANA"),
                                                 QString())
                                  .split(kCrLf);
        ASSERT_EQ(l.size(), 12);
        EXPECT_EQ(s(l[0]), "      C O P I A   D E    C U P O M        ");
        EXPECT_EQ(s(l[4]), "001 7891234567    ARROZ 5KG");
        EXPECT_EQ(s(l[5]), "      2 x      10,00T    FF               20,00");
        const std::string desconto = " DESCONTO" + std::string(30, ' ') + "2,00" + std::string(5, ' ');
        EXPECT_EQ(s(l[7]), desconto.substr(0, w) + std::string(w > 48 ? 0 : w - std::min<int>(w, desconto.size()), ' '));
        EXPECT_EQ(l[8].size(), w);
        EXPECT_EQ(s(l[8].trimmed()), "TOTAL:                            18,00");
        EXPECT_EQ(s(l[9]), std::string(w, '-'));
        EXPECT_EQ(s(l[10]), "Vendedor:ANA");
    }
    // No surcharge nor discount: an empty fitted line.
    EXPECT_EQ(s(textoCopiaComItens(1, itens, 0.00_dec, 0.00_dec, 20.00_dec, QString(), QString()).split(kCrLf)[7]),
              std::string(40, ' '));
}

TEST(CopiaCupom, DeliveryTextMarksAnyCase)
{
    const ClienteEntrega c{QStringLiteral("MARIA"), QStringLiteral("111"), QStringLiteral("RUA A"), QStringLiteral("CURITIBA"),
                           QStringLiteral("4133")};
    EXPECT_EQ(s(textoEntrega(QStringLiteral("Recebi de <nomecliente> (<CNPJCPF>), <Endereco> - <CIDADE> <telefone>"), c)),
              "Recebi de MARIA (111), RUA A - CURITIBA 4133");
}

} // namespace
