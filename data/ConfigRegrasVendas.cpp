/*
 * Turns the choices of the sales settings into the text that is stored and back, and carries out
 * the saves that reach other tables. The plain converters mostly come in pairs, one writing and
 * one reading, and the reading side has a fixed answer for text it does not know. The functions
 * that take a Contexto work on the main module or the settings store and issue no commit
 * themselves. The receivables tolerance differs: it goes through an Operacao, because it lives in
 * another database.
 */
#include "ConfigRegrasVendas.h"

#include "ConfigGeral.h"
#include "dtmAplicativo.h"
#include "dtmGerencia.h"
#include "Operacao.h"
#include "dtmReceber.h"

#include <base/frmfuncvkq.h>

#include <algorithm>

namespace vk::config::regras {

namespace {

const QString kChaveCaixas = QStringLiteral("EDT_NOME_USU");

// The leading "0" lets an empty text read as 0 and leaves "7" as "07", still 7. A signed text such
// as "-3" becomes "0-3", fails to parse and gives 0, as does a number too large for an int, so the
// result is never negative.
int inteiroDe(const QString& valor)
{
    bool ok = false;
    const int n = (QStringLiteral("0") + valor.trimmed()).toInt(&ok);
    return ok ? n : 0;
}

} // namespace

QString linhaCaixaUsuario(const CaixaUsuario& c)
{
    return c.usuario.toUpper() + QLatin1Char('^') + c.caixa;
}

CaixaUsuario leLinhaCaixaUsuario(const QString& linha)
{
    return {TextoAntesDe(linha, QLatin1Char('^')), TextoDepoisDe(linha, QLatin1Char('^'))};
}

std::vector<CaixaUsuario> caixasUsuarios(const Contexto& ctx)
{
    std::vector<CaixaUsuario> r;
    for (const QVariantMap& l : ctx.modAplicativo().linhas(QStringLiteral("Config_Geral"), QStringLiteral("Campo_Ref = :ref"),
                                                      {{QStringLiteral("ref"), kChaveCaixas}}, {}, QStringLiteral("Campo_Valor")))
        r.push_back(leLinhaCaixaUsuario(l.value(QStringLiteral("CAMPO_VALOR")).toString()));
    return r;
}

void gravaCaixasUsuarios(const Contexto& ctx, const std::vector<CaixaUsuario>& lista)
{
    // The rows share one key and have no identity of their own, so the list is replaced whole: a
    // user taken off it disappears, and an empty list leaves no row. Keep the delete and the
    // inserts in one transaction, or a failure between them loses the list.
    ctx.modAplicativo().DeleteRegistro(QStringLiteral("Config_Geral"), QStringLiteral("Campo_Ref = :ref"),
                                  {{QStringLiteral("ref"), kChaveCaixas}});
    for (const auto& c : lista)
        ctx.modAplicativo().INSERTFILE(QStringLiteral("Config_Geral"),
                                  {QStringLiteral("Campo_Ref"), kChaveCaixas, QStringLiteral("Campo_Valor"), linhaCaixaUsuario(c)});
}

QString nomeFormaOutros(const QString& digitado)
{
    // Only the blank test trims; a name that has text is returned with its outer spaces.
    return digitado.trimmed().isEmpty() ? QStringLiteral("Outros") : digitado;
}

void nomeiaFormaPagamentoOutros(const Contexto& ctx, const QString& digitado)
{
    ctx.modAplicativo().UPDATEFILE(QStringLiteral("FORMAPAGAMENTO"), QStringLiteral("for_nom = :nome"), QStringLiteral("for_cod = 8"),
                              {{QStringLiteral("nome"), nomeFormaOutros(digitado)}});
}

QString valorLancaCaixa(bool marcado)
{
    return marcado ? QStringLiteral("LANCA CAIXA") : QStringLiteral("NAO LANCA");
}

bool lancaCaixaMarcado(const QString& valor)
{
    return valor == QLatin1String("LANCA CAIXA");
}

QString posicaoDeslocada(int indice, int deslocamento)
{
    // With a shift of 1, item 2 is stored as "3".
    return indice < 0 ? QString() : QString::number(indice + deslocamento);
}

int indiceDeslocado(const QString& valor, int deslocamento, int itens)
{
    // With a shift of 1 and five items, "3" gives item 2, "9" gives 8 and is cut to 4, and an
    // empty text gives -1. An empty text counts as 0, so it chooses nothing only when the shift is
    // at least 1.
    const int i = inteiroDe(valor) - deslocamento;
    if (i < 0 || itens <= 0) return -1;
    return std::min(i, itens - 1);
}

QString rotuloLote(int indice)
{
    return indice == 0 ? QStringLiteral("[MED]") : QStringLiteral("[RASTRO]");
}

int indiceRotuloLote(const QString& valor)
{
    return valor == QLatin1String("[MED]") ? 0 : 1;
}

QString letraAmbiente(int indice)
{
    static const QStringList letras{QStringLiteral("H"), QStringLiteral("P"), QStringLiteral("O")};
    // The bounds test covers the -1 of a group with nothing chosen, which gives an empty text.
    return indice >= 0 && indice < letras.size() ? letras[indice] : QString();
}

int indiceAmbiente(const QString& valor, int atual)
{
    // The 3 must follow the number of letters in letraAmbiente; a letter added there is not
    // recognised here until both agree.
    for (int i = 0; i < 3; ++i)
        if (valor == letraAmbiente(i)) return i;
    return atual;
}

QString modeloNfse(int indice)
{
    return indice == 1 ? QStringLiteral("NFSE") : QStringLiteral("PEDIDO");
}

int indiceModeloNfse(const QString& valor)
{
    return valor == QLatin1String("NFSE") ? 1 : 0;
}

QString marcasLista(const QList<bool>& marcas)
{
    // Only the position ties a mark to its item: true, false, true becomes "101". Reordering the
    // items changes what the stored marks mean.
    QString r;
    for (bool m : marcas) r += m ? QLatin1Char('1') : QLatin1Char('0');
    return r;
}

QList<bool> leMarcasLista(const QString& valor, int itens)
{
    QList<bool> r;
    // "101" read for five items gives true, false, true, false, false; characters past the last
    // item are ignored.
    for (int i = 0; i < itens; ++i) r << (i < valor.size() && valor[i] == QLatin1Char('1'));
    return r;
}

QString codigoModelo(const QString& item)
{
    return SoNumeros(item.left(2));
}

int indiceModelo(const QString& valor)
{
    return inteiroDe(valor);
}

int cnpjReduzido(const QString& cnpj)
{
    // For the digits 12345678000195 the part taken is "000195", so the result is 195. With eight
    // digits or fewer nothing is left to take and the result is 0; six digits cannot overflow an
    // int.
    return inteiroDe(SoNumeros(cnpj).mid(8, 6));
}

void garanteNumeroNfe(const Contexto& ctx)
{
    TdtmAplicativo& aplic = ctx.modAplicativo();
    vk::db::Query q(aplic.mainDb, &aplic.mainTx);
    // A row that exists ends the function, so a number already counted up is not put back to 0.
    if (aplic.SelectFileQry(q, QStringLiteral("NUMERO_NF"), QStringLiteral("TIPO_NOTA = :t"), QString(),
                                     {{QStringLiteral("t"), QStringLiteral("NFE")}}))
        return;
    QString cnpj;
    // Without a management module or a company loaded the CNPJ stays empty, and the row is still
    // made with a reduced CNPJ of 0.
    if (dtmGerencia && dtmGerencia->tblEmpresa.RecordCount() > 0)
        cnpj = dtmGerencia->tblEmpresa.FieldByName(QStringLiteral("CNPJ")).AsString();
    ctx.modAplicativo().INSERTFILE(QStringLiteral("NUMERO_NF"),
                              {QStringLiteral("TIPO_NOTA"), QStringLiteral("NFE"), QStringLiteral("NRO_NOTA"), QStringLiteral("0"),
                               QStringLiteral("SERIE_NOTA"), QStringLiteral("0"), QStringLiteral("CNPJ_RED"),
                               QString::number(cnpjReduzido(cnpj))});
}

bool trocaVerEstoqueNoLog(const Contexto& ctx, bool marcado)
{
    // The old value has to be read before the write below, otherwise the change could not be seen.
    const bool antes = TextoParaBooleano(ctx.configuracao().Busca_Valor_Referencia(QStringLiteral("chk_ver_est_no_log")));
    const bool mudou = antes != marcado;
    // The saved columns are dropped only on a real change, so saving the form with the option
    // untouched keeps the layout.
    if (mudou)
        ctx.modAplicativo().DeleteRegistro(QStringLiteral("MENU_GRID_RAPIDO_ORDEM"), QStringLiteral("nome_form = :f and script_2 = :s"),
                                      {{QStringLiteral("f"), QStringLiteral("frmmercadorias_v2_gridlogestoque")},
                                       {QStringLiteral("s"), QStringLiteral("e_grade")}});
    ctx.configuracao().Grava_Valor_Referencia(QStringLiteral("chk_ver_est_no_log"), BooleanoParaSimNao(marcado));
    return mudou;
}

std::optional<QString> contadorAGravar(const QString& carregado, const QString& atual)
{
    // The comparison is of texts, so "007" against "7" counts as a change. `carregado` must be the
    // text exactly as it was loaded.
    if (atual == carregado) return std::nullopt;
    return atual;
}

QString numeroGravado(const QString& texto)
{
    QString t = texto.trimmed();
    // Each comma becomes a point, so the text must carry no thousands separator. A text that is no
    // number is stored empty, just as zero is.
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    // Exact, as typed: an amount of more than 15 digits keeps them all.
    const auto d = vk::Decimal::fromString(t);
    if (!d || d->isZero()) return {};
    return d->toShortString();
}

QString numeroMostrado(const QString& valor)
{
    // The "0" in front brings the empty text that numeroGravado keeps for zero back as a number;
    // what still does not parse is shown as zero.
    return vk::Decimal::fromString(QStringLiteral("0") + valor.trimmed()).value_or(vk::Decimal()).toShortString();
}

void gravaTokenCifrado(const Contexto& ctx, const QString& chave, const QString& token)
{
    // Leaves before either write, so a blank field neither replaces the long text nor clears the
    // short value.
    if (token.isEmpty()) return;
    ConfigGeralStore& config = ctx.configuracao();
    config.Grava_Valor_ReferenciaMemo(chave, config.Trata_senha(token, QStringLiteral("E")));
    // The short value never holds a token, not even cut.
    config.Grava_Valor_Referencia(chave, QString());
}

QString tokenGuardado(const Contexto& ctx, const QString& chave)
{
    ConfigGeralStore& config = ctx.configuracao();
    // Reads the long text alone, since gravaTokenCifrado empties the short value; "D" here is the
    // counterpart of the "E" used there.
    return config.Trata_senha(config.Busca_Valor_ReferenciaMemo(chave), QStringLiteral("D"));
}

void gravaToleranciaReceber(const Contexto& ctx, const QString& dias)
{
    // Takes the module set in the context or the one in use now. With neither, nothing is saved
    // and no error is raised, unlike modReceber, which throws.
    TdtmReceber* receber = ctx.agora().receber;
    if (!receber) return;
    // The receivables database may not be in use yet.
    if (!receber->mainDb.connected()) receber->dtmConectBanco(true);
    // Within the form's save this is part of its operation, which commits both databases
    // together; alone it is kept at once.
    Operacao op(ctx);
    op.receber().Grava_Valor_Referencia(QStringLiteral("edtDiasToler"), dias);
    op.commit().exige();
}

// The checkout scale's settings as its reader takes them: the first nine lines (switch, then
// two-digit choices of port, speed, data bits, parity, stop bits, flow, characters cut from the
// scale's answer, and the scale kind), followed by the meaning of each choice.
QString textoPadraoBalanca()
{
    // The choices count from 00 in the lists further down: BAUDRAT 06 is the seventh entry,
    // br9600, and DATABITS 04 is the fifth, db8. The first nine lines must keep their order.
    return QStringList{
               "NAO HABILITADO",
               "COM      = 00",
               "BAUDRAT  = 06",
               "DATABITS = 04",
               "PARITY   = 00",
               "STOPBIT  = 00",
               "FLOW     = 00",
               "CORTA_STR= 00",
               "TIPO_BAL = F   ( T Toledo / F filizola / U = urano )",
               "",
               "Valores equivalentes",
               "00 / 01 / 02 / 03 / 04 /....",
               "COM      = cpCOM1 / cpCOM2 / cpCOM3 / cpCOM4",
               "BAUDRAT  = br110 / br300 / br600 / br1200 / br2400 / br4800 / br9600 /",
               "           br14400 / br19200 / br38400 / br56000 / br57600 / br115200 /",
               "           br128000 / br256000",
               "DATABITS = db4 / db5 / db6 / db7 / db8",
               "PARITY   = pcNone / pcEven / pcOdd / pcMark / pcSpace",
               "STOPBIT  = sbOne / sbOnePtFive / sbTwo",
               "FLOW     = fcNone / fcXON_XOFF / fcRTS_CTS / fcDSR_DTR",
               "CORTA_STR= caracteres cortados no final da resposta da balanca",
               "TIPO_BAL = T Toledo / F filizola / U = urano",
           }
        .join(QLatin1Char('\n'));
}


// The natures of service a service invoice may offer; stored as one "1"/"0" per item.
QStringList naturezasServicoNfse()
{
    // A mark belongs to the position in this list, not to the code in the text: code 51 is the
    // fifth item and so the fifth mark. Add new items at the end, or marks already stored move to
    // other natures.
    return {"0 = Tributado no Municipio",
            "1 = Tributado fora do Municipio",
            "2 = Isenta",
            "3 = Imune",
            "51 = Tributado no município, com retenção na fonte",
            "52 = Tributado no Municipio, sem retenção na fonte",
            "53 = Tributado pelo Regime Simples Nacional",
            "54 = Imposto dev. a CIDADE, com obrigação de retencao na fonte.",
            "57 = Exigibilidade susp.por decisão judicial",
            "58 = Tributado com valor fixo",
            "61 = Tributado no município, com retenção na fonte",
            "62 = Tributado no município, sem retenção na fonte",
            "63 = Tributado pelo Regime Simples Nacional",
            "64 = Tributado fora do município",
            "67 = Exigibilidade susp.por decisão judicial",
            "68 = Tributado com valor fixo",
            "71 = Tributado no município",
            "72 = Não tributável"};
}

} // namespace vk::config::regras
