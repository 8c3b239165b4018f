// Settings of sales invoices (entry, calculation, printing), of the bases of import invoices and
// of service invoices with their outside web API.
#include "ConfigCatalogoMontagem.h"

namespace vk::config {

using namespace monta;

// The list is built in two steps: check boxes go in through the initialiser, then fields that need
// options, hints or late changes are pushed one by one. Rows come back in the order they are
// written here, and each call builds a fresh vector that the caller owns.
std::vector<ChaveConfig> catalogoNotaFiscal()
{
    // Area and tab are shared by the four places below, which differ only in their guide. Passing
    // g3 instead of g1 therefore changes the guide of a row and nothing about its area.
    const QString area = QStringLiteral("NotaFiscal_NFSE");
    const QString aba = QStringLiteral("Nota fiscal");
    const Lugar g1{area, aba, "Guia 1 - geral"};
    const Lugar g2{area, aba, "Guia 2 - Guia para cálculos de nota de importação"};
    const Lugar g3{area, aba, "Guia 3 - Dados para NFS-e"};
    const Lugar g4{area, aba, "Guia 4 - Guia para base de calculos da nota normal"};

    // Built ahead of the list because its default has to be set first: the initialiser copies the
    // entry, so a change made to caixaGeral after that point would not reach the vector.
    auto caixaGeral = check(g1, "chkLib_Lanc_Cx_Geral",
                            "Liberar lançamentos para o caixa geral - ( usada no cupom fiscal e no CTE e OS)");
    caixaGeral.padrao = QStringLiteral("SIM"); // the store creates the row "SIM" when missing

    // A row's guide comes from the place passed to it, not from its neighbours: chkNotaImp_Exp
    // stands among guide 1 rows but carries g2. Several boxes have their number in a separate row
    // further down, so renaming one key does not rename the other.
    std::vector<ChaveConfig> v{
        check(g1, "chkPrint_CredIcm_nfe", "Imprimir mensagem de credito de icms"),
        check(g1, "chkCalc_icms_Frete", "Calcular Icms sobre ( frete + seguro + outros ) - só regime normal"),
        check(g1, "chk_Tot_Cfop_Adc", "Totalizar valor de CFOP em dados adicionais"),
        check(g1, "chkAlerta", "Alertar o cliente sobre a cfop de compra na nota fiscal"),
        check(g1, "chkTotQuantidade", "Totalizar quantidades da nota fiscal na guia transportadores"),
        check(g1, "chkPrintVlrTributo", "Imprimir valor dos tributos nos itens da NFE"),
        check(g1, "ChkPrintDocReferenc", "Imprimir documento referenciados nas Observações da NFE"),
        check(g1, "chk_ler_ind_BC_icms", "Habilitar leitura do índice para base de cálculo do ICMS"),
        check(g1, "chkDifer_de_icms", "Liberar lançamento de diferimento de ICMS                          %"),
        check(g1, "chkPrint_desc_NFE", "Imprimir valor do desconto do item na NFE"),
        check(g1, "chkDescItemValor", "Utilizar campo desconto do item em valor de R$ e não em %"),
        check(g1, "chkNotaRem_Ret", "Habilitar uso de nota fiscal de remessa e retorno"),
        check(g2, "chkNotaImp_Exp", "Habilitar uso de nota fiscal de importação e exportação"),
        check(g1, "chkCompostoDetalhe", "Vender produto composto detalhado na NFE"),
        check(g1, "ChkPrintSTnoItem", "Imprimir valores do ST no item da NFE"),
        check(g1, "chkNfeRendimento", "Liberar emissão de NFE a rendimento"),
        check(g1, "chkvlrOutrosNoItem", "Digitar valor de outros no item da nota"),
        // Three radio buttons of the group " Liberar digitação de notas para ", each stored as a
        // check box; the area's extras keep at most one of them on.
        check(g1, "chk_e_veiculo", "Veículos"),
        check(g1, "chk_e_combustivel", "Combustível"),
        check(g1, "chknenhum", "Nenhum"),
        check(g1, "chkObsAdcItem", "Permitir a digitação de observações adicionais no item da nota"),
        check(g1, "chkSerialNF", "Ler número serial "),
        check(g1, "chkMostrarPedido", "Permitir a digitação do pedido e itens de pedido na nota"),
        check(g1, "chkFaturarPed", "Marcar pedido faturado após emitir nota fiscal (não eliminar pedido)"),
        check(g1, "chkPermiteitens", "Liberar códigos repetidos na importação de pacote / cupom / compra"),
        check(g1, "chkLib_Lanc_no_Caixa", "Liberar lançamentos para o movimento de caixa balcão"),
        caixaGeral,
        // Ticked, the save also makes sure NUMERO_NF has the electronic invoices' row (extras).
        check(g1, "chk_nota_Form_e_NFE", "Imprimir Nota Fiscal de formulario e nota fiscal eletrônica"),
        check(g1, "chkLerBCPIS_COFINS", "Habilitar leitura da base de cálculo do PIS/COFINS"),
        check(g1, "chkLerFCP", "Habilitar leitura de Fundo de Combate a Pobreza"),
        check(g1, "chk_difal_Icm_St", "Habilitar Cálculo de DIFAL para Icms ST ( Simples Nacional )"),
        check(g1, "chkCbenef", "Habilitar digitação de Código de Benefíco Fiscal ( cBenef )"),
        check(g1, "chkPrintCodBar_NFE", "Imprimir código de barras na NFE - no campo código"),
        check(g1, "chkPrintRef_Nfe", "Imprimir referência na NFE - no campo código"),
        check(g1, "chkPrintCean_Nfe",
              "NÃO enviar código de barras para impressao da NFE / NFCe - no campo CEAN ( usado tambem para NFCE )"),
        check(g1, "chkBC_PC_adcFrete",
              "Habilitar adicional de = (+ acrescimos + seguro + frete - desconto) na BC de PIS/COFINS"),
        check(g1, "chkGrvRec_V_Vista", "Gravar no contas a receber qdo for venda a vista"),
        check(g3, "chkNfse_mais_de_1", "Permite mais de um item na NFS-e"),
        check(g3, "chkNfse_numerama", "Enviar NFSE para numerama"),
    };

    // Texts of up to 100 characters kept under the keys ending "_1" and "_2".
    auto mensagem = [&](const QString& controle, const QString& rotulo) {
        // The two stored keys are derived from the control's name, so edtMsnDif1 is kept under
        // edtMsnDif1_1 and edtMsnDif1_2. Renaming a control renames both keys as well, and texts
        // saved under the old pair would no longer be found by the new names.
        return duasChaves(g1, controle, rotulo, controle + "_1", controle + "_2");
    };
    v.push_back(mensagem("edtMsnDif1", "Mensagem do Diferimento"));
    v.push_back(mensagem("edtMsnDif2", "Mensagem do Diferimento - linha 2"));
    v.push_back(comDica(mensagem("edtMsnCrd1", "Mensagem de crédito de ICMS"), "<ALIQ_CRE> <BASE_ICMS> <VALOR_ICMS>"));
    v.push_back(mensagem("edtMsnCrd2", "Mensagem de crédito de ICMS - linha 2"));
    v.push_back(mensagem("edtMsnCrd3", "Mensagem de crédito de ICMS - linha 3"));

    // In the base-of-calculation combos the two-digit code equals the item's position counted from
    // zero, "02" being the third item. Adding an option at the end with the next number keeps the
    // two in step; inserting one in the middle would break that.
    v.push_back(combo(g2, "edtNota_I_E_TC", "Base de cálculo = Valor dos produtos",
                      {"00 = Valor Produtos = Produtos + Imp.Importaçao", "01 = Valor Produtos = somente Produtos ",
                       "02 = Valor Produtos = Produtos + I.I. + Frete + Seguro",
                       "03 = Valor Produtos = Produtos + Frete + Seguro"}));
    // The codes are not a scale from small to large. Going by the labels, with products 1000,
    // freight 100, customs expenses 30 and insurance 20, the bases are 1100, 1130, 1120, 1150 and,
    // for code 04, only 1000.
    v.push_back(combo(g2, "edtNota_I_E_BC_II", "Base de cálculo = Imposto de  Importação ( I.I. )",
                      {"00 = II = Produtos + Frete", "01 = II = Produtos + Frete + Despesa Aduaneira ( D.A. )",
                       "02 = II = Produtos + Frete + Seguro",
                       "03 = II = Produtos + Frete + Despesa Aduaneira ( D.A. ) + Seguro", "04 = II = Produtos "}));
    // Here the import tax is part of all five options. With the same amounts and an import tax of
    // 200, the labels give 1300, 1330, 1350, 1320 and 1200; the last one leaves freight out.
    v.push_back(combo(g2, "edtNota_I_E_BC_IPI", "Base de cálculo = Imposto  IPI",
                      {"00 = IPI = Produtos + Frete + I.I.", "01 = IPI = Produtos + Frete + I.I. + Despesa Aduaneira ( D.A. )",
                       "02 = IPI = Produtos + Frete + I.I. + Despesa Aduaneira ( D.A. ) + Seguro",
                       "03 = IPI = Produtos + Frete + I.I. + Seguro", "04 = IPI = Produtos + I.I."}));
    // Code 04 is the odd one out: its label multiplies products plus freight by an index, where
    // the others only add amounts up. Code 05 is the narrowest, with products alone.
    v.push_back(combo(g2, "edtNota_I_E_BC_PC", "Base de cálculo = Imposto  PIS / COFINS",
                      {"00 = Pis/Cofins = Produtos + Frete", "01 = Pis/Cofins = Produtos + Frete + Seguro",
                       "02 = Pis/Cofins = Produtos + Frete + Seguro + I.I.",
                       "03 = Pis/Cofins = Produtos + Frete + Seguro + I.I. + Despesa Aduaneira ( D.A. )",
                       "04 = Pis/Cofins = (Produtos + Frete) x Indice multiplicador de impostos",
                       "05 = Pis/Cofins = Produtos "}));
    // By their labels, 01 and 02 start from the I.I. base, the subject of its own combo above, and
    // divide the sum by the ICMS index. AFRMM is the whole difference between 01 and 02, and
    // likewise between 00 and 04.
    v.push_back(combo(g2, "edtNota_I_E_BC_ICMS", "Base de cálculo = Imposto  ICMS",
                      {"00 = ICMS =Valor padrao do cálculo original",
                       "01 = ICMS = ( BC I.I. + I.I. + IPI + D.A. + PIS + COFINS ) / Indice do ICMS",
                       "02 = ICMS = ( BC I.I. + I.I. + IPI + D.A. + PIS + COFINS + AFRMM ) / Indice do ICMS",
                       "03 = ICMS = ( So V.Prod )", "04 = ICMS =Valor padrao do cálculo original + AFRMM"}));
    // Two rows are labelled "Indice do ICMS": this one on the import guide and edt_ler_ind_BC_icms
    // on guide 1. Only key and guide tell them apart, so search by key when changing either.
    v.push_back(numero(g2, "edtNota_I_E_Ind_ICMS", "Indice do ICMS", Gravacao::NumeroTexto));
    // By its hint, the field takes either the single word <Valor_padrao> or a combination of the
    // other names. The hint is two adjacent literals joined by the compiler, and the blank ending
    // the first keeps <V_cofins> and <V_ii> apart.
    v.push_back(comDica(texto(g2, "edtNota_I_E_Tot_Nota", "Valor total da nota", 50, true),
                        "<Valor_padrao> ou <V_pro> <V_icms_s> <V_ipi> <V_fre> <V_seg> <V_icms> <V_pis> <V_cofins> "
                        "<V_ii> <V_out> <V_des> <V_Afrmm>"));
    // This number and the next two belong with check boxes of the first list: chk_ler_ind_BC_icms,
    // chkDifer_de_icms and chk_difal_Icm_St. Nothing in the catalogue ties box and number
    // together, so a change to one side has to be carried to the other by hand.
    v.push_back(numero(g1, "edt_ler_ind_BC_icms", "Indice do ICMS", Gravacao::NumeroTexto));
    v.push_back(numero(g1, "edtDifer_de_icms", "Diferimento %", Gravacao::NumeroTexto));
    v.push_back(numero(g1, "Ind_difal_Icm_St", "Indice do ICMS DIFAL ST", Gravacao::NumeroTexto));
    v.push_back(combo(g4, "edtBcIcmsSt", "Base de cálculo do Icms ST", {"00 = Valor Produtos", "01 = Valor Produtos + IPI"}));
    // The service-invoice API's access token is a secret: enciphered, never shown again.
    auto token = senha(g3, "edtTokenNfseNumerama", "Token NFSE Numerama");
    // Has to come before the push, which copies the entry; set afterwards, the mark would stay on
    // the local variable.
    token.longo = true;
    v.push_back(token);
    // The service's proxy script (its address ends "?") and the folder its PDFs are fetched from.
    v.push_back(texto(g3, "edtScriptNfse", "Endereço do script NFS-e", 200, true));
    v.push_back(texto(g3, "edtPastaPdfNfse", "Endereço da pasta dos PDFs NFS-e", 200, true));
    // "NFSE" / "PEDIDO" (the area's extras).
    v.push_back(proprio(g3, "rdModeloNFSE_numeram", Controle::Radio, "Modelo de envio", {"Pedido", "NFS-e"}));
    // Hidden on the page.
    v.push_back(oculto(radio(g3, "nfse_iss_ret", "ISS Retiro - esta invisivel", {"Não", "Sim"}, Gravacao::IndiceItem, "0")));
    // Storage goes by item index, and index and printed code part ways at the end: codes 0 to 3
    // sit at positions 0 to 3, but "51 - Tributado no Municipio" sits at position 4. The default
    // "0" is a position too, the first item.
    v.push_back(oculto(radio(g3, "nfse_nat_trib", "Natureza da prestação do serviço - Esta desativado",
                      {"0 - Tributado no Municipio", "1 - Tributado fora do Municipio", "2 - Isenta", "3 - Imune ",
                       "51 - Tributado no Municipio"},
                      Gravacao::IndiceItem, "0")));
    // The five percentages name no storage mode and take the helper's default, unlike the index
    // fields above, which ask for NumeroTexto.
    v.push_back(numero(g3, "nfse_pis", "% PIS"));
    v.push_back(numero(g3, "nfse_cofins", "% COFINS"));
    v.push_back(numero(g3, "nfse_csll", "% CSLL"));
    v.push_back(numero(g3, "nfse_ir", "% IR"));
    v.push_back(numero(g3, "nfse_inss", "% INSS"));
    // A check list, one "1"/"0" per item (the area's extras build and keep it).
    return v;
}

} // namespace vk::config
