// Settings of the product register and prices (with the counter and purchase options the
// product area keeps) and of the grocery desk screen.
#include "ConfigCatalogoMontagem.h"

namespace vk::config {

using namespace monta;

// One area feeds three tabs here: products, fiscal coupon and purchases. Check boxes go in through
// the initialiser, numbered families of keys come from loops, and the rest is pushed one by one,
// which also fixes the order of the result.
std::vector<ChaveConfig> catalogoMercadorias()
{
    const QString area = QStringLiteral("Mercadorias");
    const Lugar p1{area, "Produtos", "Guia 1 - Produtos"};
    const Lugar p2{area, "Produtos", "Guia 2 - Produtos"};
    const Lugar p3{area, "Produtos", "Guia 3 - Visualizacao de campos"};
    // Tab and area are independent: this place shows its rows on the coupon tab but files them
    // under "Mercadorias". The approval settings put a row on the same tab and guide under their
    // own area, so the tab alone does not tell where a value belongs.
    const Lugar cupom{area, "Cupom fiscal", "Guia 1 - cupom fiscal"};
    const Lugar compras{area, "Compras", {}};
    // Written by this area, read back by the form's walk over all rows.
    const Carga walk = Carga::Walk;

    // The extra argument walk marks the rows loaded by the walk; a row without it takes the
    // helper's default way of loading. Both purchase boxes have it, and so do the coupon boxes
    // except chkQtd. When adding a box, choose this by who reads it back, not by the tab it is on.
    std::vector<ChaveConfig> v{
        check(p1, "blockRecnoMercadoria", "Controlar o bloqueio de registro dos produtos ( usar Firebird 2.5....)"),
        check(p1, "chkVende_CB_Balanca", "Usa etiqueta de balança para vender"),
        check(p1, "chkIcms_UF", "Utilizar aliquotas de ICMS configuradas por estado"),
        check(p1, "chkBotaoComis", "Habilitar comissão por valor de venda"),
        check(p1, "chkBaixaautProduto", "Baixa automatica - ficha do produto composto"),
        check(p1, "chkEstoqueminimo", "Informar estoque < estoque mínimo na hora da venda", walk),
        check(p1, "chkLoteCompra", "Habilitar leitura de lotes de compra / venda de medicamentos ->>>"),
        check(p1, "chkLoteCompra_Sped", " ->>> Enviar dados para SPED"),
        check(p1, "chkvlrFlex", "Gravar valor flex (original venda1, venda2, venda3)", walk),
        // Written "NAO" while chkGradePro is ticked (the area's extras).
        check(p1, "chkCtrl_x_Estoque", "Controlar estoque multi empresa", walk),
        check(p1, "chkPathExeEtiqueta", "Chamar programa externo para imprimir etiquetas / Caminho:"),

        check(p2, "chk4casas", "Mostrar valor de venda com 4 casas decimais para Nota Fiscal"),
        check(p2, "chkLib_pro_da_consul", "Na consulta de produtos, liberar acesso ao cadastro dos mesmos."),
        check(p2, "chk_block_inativo", "Bloquear a venda de produtos inativos ( Frente / Pedido  / Condicional )"),
        check(p2, "chkAutoCadCst_Compra", "Auto cadastro de CST ICMS - NFE/NFC-e ( Origem nota de compra )"),

        check(p3, "chkBotaoRegraCST", "Mostrar botão - configura regra CST p/ revenda"),
        check(p3, "chkBotaoFichaProduto", "Mostrar botão - ficha do produto composto"),
        // Changing it drops the stock-log grid's saved columns (the area's extras).
        proprio(p3, "chk_ver_est_no_log", Controle::Check, "Visualizar o estoque atual junto com o LOG"),
        check(p3, "chkestoquefiscal", "Mostrar campo estoque fiscal", walk),
        check(p3, "chksimilares", "Visualizar similares vinculados ao código de produtos", walk),
        check(p3, "chkGradePro", "Mostrar botão - grade de produtos"),
        check(p3, "chkNatOpe", "Painel de natureza de operações"),
        check(p3, "VerComplemento", "Complemento do nome"),
        check(p3, "VerLocalizacao", "Localização"),
        check(p3, "Veraplicacao", "Aplicação"),
        check(p3, "verIccmsProg", "ICMS programado"),
        check(p3, "VerPisCofinsFonte", "PIS / COFINS pago na fonte"),
        check(p3, "verCodListServ", "Código da lista de serviços"),
        check(p3, "verEstCondicional", "Estoque condicional"),
        check(p3, "verEstMinimo", "Estoque minimo"),
        check(p3, "verEstMaximo", "Estoque maximo"),
        check(p3, "verEstPendente", "Estoque pendente"),
        check(p3, "verPedcompra", "Pedido de compra"),
        check(p3, "verUniTributataria", "Unidade tributária ( Nfe/Nfc-E )"),
        check(p3, "verCodImportacao", "Código importação"),
        check(p3, "verCodNumerama", "\"Código personalizado\" do numerama"),
        check(p3, "verSubClass", "Sub classificação"),
        check(p3, "verCustoLetras", "Custo em letras"),
        check(p3, "chkTelaProdAntiga", "Usar tela de cadastro antiga  - Destaivada"),

        check(cupom, "chkQtd", "Ler quantidade e valor unitário no cupom fiscal"),
        check(cupom, "chkParcelas", "Alterar vencimento de parcelas do cupom fiscal", walk),
        check(cupom, "chkPrint", "Imprimir parcelas no cupom", walk),
        check(cupom, "chkEstoque", "Informar estoque negativo", walk),
        check(cupom, "chkPrintCarne", "Solicitar impressão de carnê - Usado tambem no ( Lancar contas )", walk),
        check(cupom, "chkSerial", "Ler número serial / complemento", walk),
        check(cupom, "chkPlano", "Ler número / plano de telefone", walk),
        check(cupom, "chkBaixaEst", "Mostrar opção de baixa de estoque", walk),
        check(cupom, "chkFrete", "Mostrar campo frete no cupom fiscal", walk),
        check(cupom, "chkExpedicao", "Impressão do pedido para expedição", walk),
        check(cupom, "chkcopiaCupom", "Solicitar a Impressão de cópia cupom venda a vista", walk),
        check(cupom, "chkcopiaCupomPrazo", "Solicitar a Impressão de cópia cupom venda a Prazo", walk),

        check(compras, "chkCusto", "Não alterar custo no lançamento das compras", walk),
        check(compras, "chkAlterarXML", "Poder alterar item da nota de compra importada pelo XML", walk),
    };

    // Gives edtIndice_P1 to edtIndice_P8. Counting starts at 1 because the number is part of the
    // stored key; starting at 0 would ask for a key P0 and miss P8. The eight rows share one
    // label, so only the key tells them apart.
    for (int i = 1; i <= 8; ++i)
        v.push_back(numero(p2, "edtIndice_P" + QString::number(i), "Índice de ajuste", Gravacao::NumeroTexto));
    // Dates for the same eight slots, edtData_P1 to edtData_P8, matched to the indexes by number.
    // A separate loop keeps all indexes ahead of all dates in the list. Both loops need the same
    // upper bound, or a price would have an index without a date.
    for (int i = 1; i <= 8; ++i) {
        auto data = entrada(p2, "edtData_P" + QString::number(i), Controle::Mascara, Gravacao::Texto, "Data do preço");
        // Mask and size have to agree: two digits, slash, two digits, slash and four digits make
        // 10 characters. The date is stored as text in this form, so changing the mask would no
        // longer fit the values already saved.
        data.mascara = QStringLiteral("00/00/0000");
        data.tamanho = 10;
        v.push_back(data);
    }
    v.push_back(texto(p1, "edtVenda1", "Valores venda", 20));
    v.push_back(texto(p1, "edtVenda2", "Valores venda 2", 20));
    // By the labels the third slot is the minimum price, not a third price level; edtcomissao3
    // below follows the same numbering.
    v.push_back(texto(p1, "edtVenda3", "Valores venda min", 20));
    // Holds the name to give the field, not a quantity; showing the field is decided by
    // chkestoquefiscal.
    v.push_back(texto(p3, "edtEstoqueFiscal", "Nome do campo", 20));
    // Radio positions stored shifted (the area's extras): from 1, and decimals as 2 or 3.
    const QStringList base{"Valor de compra", "Custo médio", "Compra + encargos"};
    // The two orders give different prices. With a cost of 100,00 and 20 % the first label leads
    // to 120,00; the second, read as a share of the sale price, leads to 125,00, since 125,00 less
    // 20 % is 100,00. The positions 0 and 1 are stored as 1 and 2.
    v.push_back(proprio(p2, "edtMerLucroOrdem", Controle::Radio, "Ordem do cálculo de venda",
                        {"Compra + (% lucro) = Valor de venda", "Valor venda - (% lucro ) = compra"}));
    // This radio and the next share the list base, so an option added there appears in both. Their
    // three positions are stored as 1 to 3, which the area's extras must be able to turn back.
    v.push_back(proprio(p2, "edtMerValorUsado", Controle::Radio, "Valor base para cálculo", base));
    v.push_back(proprio(p2, "edtMerCampoPro_Comp", Controle::Radio, "Campo para cálculo do Produto  Composto", base));
    // Stored as the number of decimals: position 0 becomes 2 and position 1 becomes 3. A new
    // option must keep this step of one between position and value.
    v.push_back(proprio(p2, "edtMerDecVenda", Controle::Radio, "Casas decimais para valores de venda",
                        {"2 decimais ( 0,00 )", "3 decimais ( 0,000 )"}));
    // Only the first of the three labels names the group; "venda 2" and "mínimo" make sense only
    // right after it, so the three rows should stay together.
    v.push_back(numero(p1, "edtcomissao1", "Valores padrão de comissão: venda 1"));
    v.push_back(numero(p1, "edtcomissao2", "venda 2"));
    v.push_back(numero(p1, "edtcomissao3", "mínimo"));
    v.push_back(numero(p2, "edtMerCustoFixo", "Custos fixos para cálculo da margem de lucro"));
    v.push_back(combo(p1, "edtNCodBar", "Número de código de barras automático", {"00", "01", "02", "03", "04"}));
    // Here text and position differ, "08" being at position 2, while in edtNCodBar above "02" is
    // also position 2. The position cannot stand for the length.
    v.push_back(combo(p1, "edtTamCodBar", "Tamanho do código de barras", {"04", "06", "08", "10"}));
    // The product register advances these counters too; the area's extras write one only when
    // it was changed on the form.
    for (int i = 1; i <= 4; ++i)
        v.push_back(proprio(p1, "edtB" + QString::number(i), Controle::Numero, QStringLiteral("Código 0%1").arg(i)));
    // Read back directly by the form after the areas.
    auto compacta = combo(cupom, "edtCompactaNF", "Comando de compactação para impressora NF e condicional",
                          {"00 - Sem comando de compactação", "01 - Epson = #27 + #77 + #0"});
    // Changed before the push, which stores a copy; a later change to compacta would be lost.
    compacta.carga = Carga::Direta;
    v.push_back(compacta);
    // The outside label program: only ever started with an argument list, never through a shell.
    v.push_back(texto(p1, "edtPathExeEtiqueta", "Caminho do programa de etiquetas", 200, true));
    // Goes with the program path above and the box chkPathExeEtiqueta, three separate rows that
    // serve the same outside label printing.
    v.push_back(texto(p1, "edtMod_Eti_Gondola", "Modelo da etiqueta externo:", 20));
    v.push_back(memo(p1, "MEMOAPEEMP", "Apelido das Empresas >>> "));
    // The line break inside the hint splits it into two sample entries, each written as name,
    // database field and a setting.
    v.push_back(comDica(memo(p2, "edtPesqRapidaProd", "Campos para pesquisa rapida no cadastro de produtos"),
                        "ex: ( Codigo reduzido = COD_RED = T)\n( Descricao = Campo do DB = inicia default)"));
    // "[MED]" / "[RASTRO]" (the area's extras).
    v.push_back(proprio(p1, "edtLoteRotulo", Controle::Radio, "Rótulo para NFE", {"Medicamento", "Rastreabilidade"}));
    // By the labels, index 0 matches the text inside the name and index 1 only at its start:
    // searching "LEITE" finds "DOCE DE LEITE" with 0 but not with 1. The default "0" is the wider
    // search.
    v.push_back(radio(p1, "edtFiltroPesqNome", "Filtro produto ( por pesquisa rapida )",
                      {"Texto pesquisado no meio do campo", "Texto pesquisado no inicio do campo"}, Gravacao::IndiceItem,
                      "0"));
    return v;
}

// All rows are written into one returned list, so an entry that needs a change after its creation
// has to be finished inside the list, as the token further down is.
std::vector<ChaveConfig> catalogoMercado()
{
    const Lugar m{"Mercado", "Mercado - Tela PDV", {}};
    // The paths kept in two parts name both keys in full, pathCresceVendas1 and pathCresceVendas2,
    // without the underscore used for the invoice messages. A key built by that other pattern
    // would not match. The three passwords are created with 8, while the token gives no such
    // number and is marked long instead.
    return {
        check(m, "chk_band_cartao_PDV", "Ler Bandeira de Cartao no PDV"),
        combo(m, "edtTamCodBarBal", "Tamanho do código de barras p/ balança", {"04", "05", "06"}),
        check(m, "chk_Envia_Sldo_cli", "Enviar saldo em atraso do cliente para o frente de caixa"),
        check(m, "chk_ajusta_preco_inv", "Permitir que o PDV atualize  preço de venda para produtos com valor = 0,00"),
        check(m, "chkClubeScantech", "Sócio clube de descontos - Scantech"),
        check(m, "chkCresceVendas", "Sócio clube de descontos - Cresce Vendas"),
        duasChaves(m, "pathCresceVendas", "Path de comunicacao Cresce Vendas", "pathCresceVendas1", "pathCresceVendas2"),
        senha(m, "edtSenhaMer_FC", "Senha para liberar clientes", 8),
        senha(m, "edtSenhaMer_Canc_Cp", "Senha para cancelamento de cupom - mercado", 8),
        senha(m, "edtSenhaMer_Canc_It", "Senha para cancelamento de Item de cupom - mercado ( Pdv novo )", 8),
        numero(m, "edtCodRefTefCR", "Codigo reduzido do produto TEF para receber conta em cartao", Gravacao::NumeroTexto),
        check(m, "chk_cts", "CTS - habilitado"),
        // The service's access token is a secret: enciphered, in the long-text pair so that the
        // enciphered form of a 50-character token fits (the area's extras write it there).
        [&] {
            // A lambda called on the spot lets longo be set on an entry in the middle of a braced
            // list. It keeps the token in its place between the box that enables the service and
            // the fields after it, with no named variable outside the list.
            auto c = senha(m, "edtCtsToken", "Token:");
            c.longo = true;
            return c;
        }(),
        texto(m, "edtCtsCnpj", "Cnpj:"),
        texto(m, "edtCtsUrl", "Url:"),
        // The service's program: only ever started with an argument list, never through a shell.
        duasChaves(m, "edtCTSPathExe", "Path EXE-CTS:", "edtCTSPathExe1", "edtCTSPathExe2"),
        // "H", "P" or "O"; an unknown value leaves the choice as it was (the area's extras).
        proprio(m, "edtCtsAmbiente", Controle::Radio, "Ambiente", {"Homologação", "Produção", "Off - line"}),
    };
}

} // namespace vk::config
