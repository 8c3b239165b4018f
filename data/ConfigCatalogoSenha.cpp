/*
 * Builds the list of supervisor-password settings, where a tick box says whether an operation asks
 * for a password. A local helper adds the tick and, when a password key is given, the password
 * field right after it. Only descriptions are made here; reading, enciphering and comparing
 * passwords happen elsewhere.
 */
#include "ConfigCatalogo.h"

namespace vk::config {

// The supervisor passwords: a switch and an enciphered password per operation. The standard
// sales password is also mirrored into the CONFIG row "SENHA" by the area's own routine.
std::vector<ChaveConfig> catalogoSenha()
{
    const QString aba = QStringLiteral("Configuracao de Senhas");
    const QString area = QStringLiteral("Senha");
    std::vector<ChaveConfig> v;
    auto par = [&](const char* chk, const char* rotulo, const char* /*grupo*/, const char* senha) {
        v.push_back({.area = area, .chave = QLatin1String(chk), .controle = Controle::Check,
                     .gravacao = Gravacao::SimNao, .aba = aba, .rotulo = QString::fromUtf8(rotulo)});
        // An empty key means the operation has a tick but no password field. The test reads the
        // first character, so pass "" and not a null pointer.
        if (*senha)
            v.push_back({.area = area, .chave = QLatin1String(senha), .controle = Controle::Senha,
                         .gravacao = Gravacao::Cifrada, .aba = aba, .rotulo = QStringLiteral("Senha"), .tamanho = 20});
    };
    par("chkSenhaPadrao", "Habilitar senha padrao de vendas", "Vendas", "edtSenhaPadrao");
    par("chkSenhaReimpCupom", "Habilitar senha para reimprimir cupom", "Cupom Fiscal", "edtSenhaReimpCupom");
    par("chkSenhaElimCupom", "Habilitar senha para eliminar cupom, pedido e OS", "Cupom Fiscal", "edtSenhaElimCupom");
    par("chkSenhaElimIt_Cp", "Usar para eliminar item de cupom", "Cupom Fiscal", "");
    par("chkSenhaEstoque", "Senha de estoque", "Produtos", "edtSenhaEstoque");
    par("chkSenhaVlrVdaCupom", "Habilitar senha de valor de venda vender cupom", "Cupom Fiscal", "edtSenhaVlrVdaCupom");
    par("chkSenhaValoresVenda", "Senha de valores de venda", "Produtos", "edtSenhaValoresVenda");
    par("chkSenhaVdBaixoMin", "Senha para vender abaixo do Minimo", "Produtos", "edtSenhaVdBaixoMin");
    par("chkSenhaCondicional", "Senha para eliminar condicional", "Condicional", "edtSenhaCondicional");
    // The capital C does no harm, since the store upper-cases keys before it reads or writes.
    par("ChkSenhaOS", "Senha para eliminar ordem de serviço", "Ordem de serviço", "edtSenhaOS");
    par("chkSenhaF3", "Senha eliminar  lançamento de caixa", "Lançamentos de caixa", "edtSenhaF3");
    // The password key cannot be derived from the tick's key, which is why both are passed. The
    // tick's key has exactly 20 characters, the longest the store can find.
    par("chkSenha_Rec_Lib_Cli", "Senha para desbloqueio de cliente", "Contas a receber", "edtSenha_Lib_Cli");
    par("chkSenhaEstoqueVenda", "Solicitar a senha de estoque na operação de venda", "Produtos", "");
    return v;
}

} // namespace vk::config
