/*
 * Defines each workload's code as a fixed array of text lines. The array sizes must match the
 * header's extern declarations: eleven lines for Dalga and Parça, and thirteen for Mekan and
 * Zaman.
 */
#include "window/workload_code.h"

namespace window {

// Each line exactly as shown, with its blanks; the lines of one blank separate the statements.

const std::array<std::string_view, 11> dalgaCode = {
    " int mekan[1000004][4];d=0; ",
    " ",
    " double a,b,c,d,e,x;int i,j,k; e=0;",
    " ",
    " for (i=0;i<x; i++) {  a=  mekan[i][2];",
    " ",
    " for (j=0;j<x; j++) {  b=  mekan[j][3];",
    " ",
    " c=a*b;d=d+c; } }  ",
    " ",
    " cout<<c;   ",
};

// Parça's text nests three loops over columns 0, 1 and 2, and adds d*c into e at the innermost
// step.
const std::array<std::string_view, 11> parcaCode = {
    " int mekan[1000004][4];",
    " ",
    " double a,b,c,d,e,x;int i,j,k; e=0",
    " ",
    " for (i=0;i<x; i++) {  a= (double) mekan[i][0];",
    " ",
    " for (j=0;j<x; j++) {  b= (double) mekan[j][1]; d=a+b; ",
    " ",
    " for (k=0;k<x; k++) {  c= (double) mekan[k][2]; e=e+d*c; } } }",
    " ",
    " Edit3->Text=FloatToStr(e); } ",
};

// Mekan's text nests four loops that read columns 3, 2, 1 and 0. It sets e afresh from c and d at
// each third-loop step and adds e + h*d into n at the innermost step.
const std::array<std::string_view, 13> mekanCode = {
    " int mekan[1000004][4];",
    " ",
    " double a,b,c,d,e,x,h;int i,j,k,l,n; e=0, n=0 ",
    " ",
    " for (i=0; i<x; i++) { a= (double)   mekan[i][3];",
    " ",
    " for (j=0; j<x; j++) { b=  (double)   mekan[j][2]; c=a * b; ",
    " ",
    " for (k=0; k<x; k++) { d=  (double)   mekan[k][1]; e=c - d; ",
    " ",
    " for (l=0; l<x; l++)  { h=  (double)   mekan[l][0]; n=n+e+ h*d; } }  }  } ",
    " ",
    " Edit3->Text=FloatToStr(n); } ",
};

// Mekan's lines but for the running e in the third loop.
const std::array<std::string_view, 13> zamanCode = {
    " int mekan[1000004][4];",
    " ",
    " double a,b,c,d,e,x,h;int i,j,k,l,n; e=0, n=0 ",
    " ",
    " for (i=0; i<x; i++) { a= (double)   mekan[i][3];",
    " ",
    " for (j=0; j<x; j++) { b=  (double)   mekan[j][2]; c=a * b; ",
    " ",
    " for (k=0; k<x; k++) { d=  (double)   mekan[k][1]; e=e+c - d; ",
    " ",
    " for (l=0; l<x; l++)  { h=  (double)   mekan[l][0]; n=n+e+ h*d; } }  }  } ",
    " ",
    " Edit3->Text=FloatToStr(n); } ",
};

}  // namespace window
