// Settings of receivables (receipts, booklets, fines, tolerance, cheques, instalment interest)
// and of the customer register (credit account, duplicate CPF/CNPJ, price tables, loyalty card).
#include "ConfigCatalogoMontagem.h"

namespace vk::config {

using namespace monta;

// Returns descriptions only; nothing is read from or written to the database here. The key of each
// entry is the name of the row in CONFIG_GERAL, so renaming one leaves the value already stored
// behind. The store upper-cases keys and finds no row for one longer than 20 characters.
std::vector<ChaveConfig> catalogoContaReceber()
{
    // Shared by the entries below: area key, tab title and an empty guide, because this tab is not
    // divided into guides.
    const Lugar r{"Conta_Receber", "Contas a receber", {}};
    // Three ticks are worded in the negative, so ticking them switches a posting off.
    // chkNaoLanCheque and chkNaoLancaCheque differ by two letters but are separate settings: the
    // first concerns cheque clearing in the cash desk and cash book, the second cheques going to
    // receivables.
    std::vector<ChaveConfig> v{
        check(r, "chkNaocxGeral", "Não lançar recebimentos e estornos no caixa geral"),
        check(r, "chkNaoLanCheque", "Não lançar conpensação de cheques no caixa balcão e no caixa geral"),
        check(r, "chkBloqMes", "Solicitar bloqueio de clientes na troca de mês"),
        check(r, "chkBaixaDiretoCR", "Mostrar opção de baixa direta do título na digitação do mesmo ( C.R. )"),
        check(r, "chkPrintRecibo", "Imprimir recibo após recebimento"),
        check(r, "chkPrintSaldoDev", "Imprimir saldo devedor junto ao recibo"),
        check(r, "chkAutenticaCarne", "Autenticar carnê ?"),
        check(r, "chkMulta", "Cobrar multa"),
        check(r, "chk_Rec_Lib_Cli", "Solicitar desbloqueio de cliente após pagamento de contas"),
        check(r, "chkDigComisVend", "Habilitar digitação de comissão do vendedor"),
        check(r, "chkNaoLancaCheque", "NÃO lançar cheques para o contas a receber"),
        check(r, "chkCarne", "Linhas de Observação do carnê"),
        check(r, "chkElim_parc_c_bol", "Poder eliminar / alterar parcelas  com boletos emitidos"),
        check(r, "chkRecebe_Tef_Nfce", "Cobrar conta TEF com emissao da NFC-e de pagamento"),
        check(r, "chkCalcularjuros", "Calcular juros para parcelamento"),
        // The printer list per computer behind "Config do PC"; hidden on the tab.
        oculto(memo(r, "m_imp_pcs_Rec_Carne", "Impressoras por computador - recibos / carne")),
        combo(r, "edtPrtCrnSpooler", "Porta de saída recibos / carne", portasSaida()),
        combo(r, "edtMod_ReciboCaixa", "Modelo de impressão do recibo de caixa",
              {"01 - Modelo A4", "02 - Modelo bobina 40 Col", "04 - Modelo Daruma não fiscal - Imp.c/ setup",
               "05 - ModeloA4 - agrupado", "06 - Modelo Recibo Caixa  -  ( Spooler / Serial / lpt )",
               "07 - Modelo Recibo Caixa  -  ( Impressora Fiscal )", "08 - Modelo A4 - com logo"}),
        combo(r, "edtMod_CarneReceber", "Modelo de impressão de carnes do contas a receber",
              {"04 - Modelo Quelvar", "06 - Carne c/código barras - Spooler", "08 - Pellworth", "10 - Modelo Morrask",
               "11 - Daruma N.F. c/código barras", "12 - Ostvane", "13 - Jundel", "14 - Glenmoor",
               "16 - Carne com logo centro", "17 - Carne com logo esquerda", "18 - Carne com logo direita",
               "19 - Rastow", "20 - Elgin N.F. c/ código barras", "21 - Carnês c/ código barras ( Modo gráfico )",
               "22 - Feldrin", "23 - Klimber", "24 - Yarrowby", "25 - Wintaler",
               "26 - Bematech N.F. c/código barras - USB", "27 - Duplicata Mercantil", "28 - Carne Onsgard"}),
        numero(r, "edtViasRecibo", "Número de vias no recibo", Gravacao::NumeroTexto),
        combo(r, "edtportaAut_Carne", "Porta de autenticação",
              numerados("LPT", 1, 9) + numerados("COM", 1, 9) + QStringList{"SOLICITAR"}),
        // Also written to the receivables database (the area's extras).
        texto(r, "edtDiasToler", "Dias de tolerância padrão"),
        texto(r, "edtMulta", "Multa %"),
    };
    // Gives the keys edtlinhacarne1 to edtlinhacarne4. The digit is part of the stored key, so a
    // change of numbering would detach the saved texts. The limit of 40 stays under the 50
    // characters the store keeps for a short value.
    for (int i = 1; i <= 4; ++i)
        v.push_back(texto(r, "edtlinhacarne" + QString::number(i), "Linha de observação do carnê", 40));
    // CriarJurosParcela looks this row up as MEMOJUROS and splits each line at the equals sign:
    // "3=2,5" becomes instalment 3 with rate 2.5.
    v.push_back(memo(r, "MEMOJUROS", "Parcelas = Juros %"));
    return v;
}

// Needs no loop, so the list is returned directly. The labels of edtReais and edtPontos read as
// one phrase (an amount in R$ = a number of points), so keep the two entries together and in this
// order.
std::vector<ChaveConfig> catalogoClientes()
{
    const Lugar c{"Clientes", "Clientes", {}};
    return {
        check(c, "chkMemoCredito", "Habilitar conta automática de crédito"),
        // Field names are appended to it from the list "Campos de configuração" (edtComboCreditos).
        memo(c, "MemoCredito", "Conta automática de crédito"),
        check(c, "chkCli_permite_cnpj", "Permitir o cadastro de CNPJ / CPF repetido"),
        check(c, "chkAto", "Habilitar ato cooperativo"),
        check(c, "chkTabPrecos", "Tabela de precos - no cadastro de clientes"),
        memo(c, "memoTabPrecos", "00 = Tabela"),
        check(c, "chkcartao_fid", "Habilitar cartão fidelidade"),
        numero(c, "edtReais", "A cada R$"),
        numero(c, "edtPontos", " = xx pontos"),
        numero(c, "edtPrazopontos", "Prazo de vencimento dos pontos (Dias)", Gravacao::Inteiro),
    };
}

} // namespace vk::config
